#pragma once
// State kept from SetStartupInfo for the life of the library.
#include "host/plugin_records.h"

constexpr int kSettingsKeyPathSize = 256;

// The plug-in's own copy of the host's service record.
extern PluginStartupInfo HostServices;
// The kept copy of the host's standard-function table; HostServices.FSF
// points here once bound.
extern FarStandardFunctions KeptStandardFunctions;
// The host's plug-in root key followed by "\Quillet".
extern char SettingsKeyPath[kSettingsKeyPathSize];

// True once SetStartupInfo was handed a record that reaches through FSF.
bool PluginIsBound();
// True when SettingsKeyPath holds a whole path; a root key that did not fit
// (or none at all) leaves the settings unreachable rather than cut.
bool SettingsKeyPathIsUsable();
