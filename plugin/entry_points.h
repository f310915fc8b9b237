#pragma once
// The four entry points the host calls, exported by these names.
#include <cstdint>

#include "host/calling_convention.h"
#include "host/plugin_records.h"

PLUGIN_EXPORT void HOSTAPI SetStartupInfo(const PluginStartupInfo *Info);
PLUGIN_EXPORT void HOSTAPI GetPluginInfo(PluginInfo *Info);
PLUGIN_EXPORT void *HOSTAPI OpenPlugin(int OpenFrom, int Item);
PLUGIN_EXPORT int HOSTAPI Configure(int ItemNumber);
