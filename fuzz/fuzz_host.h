#pragma once
// Binds the plug-in code compiled into a fuzz target to host services of the
// target's own, through SetStartupInfo as a host would.
#include "editor/hosting/startup_record.h"
#include "plugin/entry_points.h"

namespace quillet::fuzz {

inline void BindPlugin(const char *rootKey, MenuService menu, DialogService dialog,
                       EditorControlService editorControl) {
    static hosting::StartupRecord record;
    hosting::StartupServices services;
    services.moduleName = "quillet";
    services.moduleNumber = 1;
    services.rootKey = rootKey;
    services.menu = menu;
    services.dialog = dialog;
    services.editorControl = editorControl;
    hosting::BuildStartupRecord(services, record);
    SetStartupInfo(&record.info);
}

}  // namespace quillet::fuzz
