#pragma once
// The terminal side of quillet-edit.
#include <string>

#include "editor/app/settings/batched_settings_host.h"

namespace quillet::app {

// Opens `path` in the terminal editor (a file that does not exist yet starts
// empty); returns the exit status.
int RunEditor(BatchedSettingsHost &host, const std::string &path, int tabSize);
// Shows the plug-in's configuration dialog on its own.
int RunConfigurationDialog(BatchedSettingsHost &host);

}  // namespace quillet::app
