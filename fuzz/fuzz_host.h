#pragma once
// Binds the plug-in code compiled into a fuzz target to host services of the
// target's own, through SetStartupInfo as a host would.
#include <cstring>

#include "host/plugin_records.h"
#include "plugin/entry_points.h"

namespace quillet::fuzz {

inline void BindPlugin(const char *rootKey, MenuService menu, DialogService dialog,
                       EditorControlService editorControl) {
    static FarStandardFunctions standardFunctions;
    static PluginStartupInfo info;
    std::memset(&standardFunctions, 0, sizeof standardFunctions);
    std::memset(&info, 0, sizeof info);
    standardFunctions.StructSize = kStandardFunctionsSize;
    info.StructSize = kStartupInfoSize;
    std::strcpy(info.ModuleName, "quillet");
    info.ModuleNumber = 1;
    info.RootKey = rootKey;
    info.Menu = menu;
    info.Dialog = dialog;
    info.EditorControl = editorControl;
    info.FSF = &standardFunctions;
    SetStartupInfo(&info);
}

}  // namespace quillet::fuzz
