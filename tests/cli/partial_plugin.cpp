// A module that exports only the first entry point, for the loader's error.
#include "plugin/entry_points.h"

PLUGIN_EXPORT void HOSTAPI SetStartupInfo(const PluginStartupInfo *) {}
