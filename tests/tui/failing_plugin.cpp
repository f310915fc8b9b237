// A plug-in whose calls fail inside the host: before its dialog it raises
// SIGUSR1, on which the program under test (allocation_fault_switch.cpp)
// makes its next allocation fail, so the dialog service runs out of memory.
// Its editor command inserts text before the dialog and after it.
#include <csignal>
#include <cstring>

#include "host/editor_records.h"
#include "host/open_from.h"
#include "plugin/entry_points.h"

namespace {

PluginStartupInfo host;

const char *const kCommands[] = {"Insert, then fail in a dialog"};
const char *const kSettings[] = {"Fail in a dialog"};

void DialogOutOfMemory() {
    FarDialogItem items[2]{};
    items[0].Type = DI_DOUBLEBOX;
    items[0].X2 = 30;
    items[0].Y2 = 4;
    std::strcpy(items[0].Data, "Failing");
    items[1].Type = DI_BUTTON;
    items[1].X1 = 2;
    items[1].Y1 = 2;
    std::strcpy(items[1].Data, "OK");
    std::raise(SIGUSR1);
    host.Dialog(host.ModuleNumber, -1, -1, 32, 6, nullptr, items, 2);
}

}  // namespace

PLUGIN_EXPORT void HOSTAPI SetStartupInfo(const PluginStartupInfo *info) {
    std::memcpy(&host, info, sizeof host);
}

PLUGIN_EXPORT void HOSTAPI GetPluginInfo(PluginInfo *info) {
    info->Flags = PF_EDITOR;
    info->PluginMenuStrings = kCommands;
    info->PluginMenuStringsNumber = 1;
    info->PluginConfigStrings = kSettings;
    info->PluginConfigStringsNumber = 1;
}

PLUGIN_EXPORT void *HOSTAPI OpenPlugin(int, int) {
    char before[] = "<before>";
    char after[] = "<after>";
    host.EditorControl(ECTL_INSERTTEXT, before);
    DialogOutOfMemory();
    host.EditorControl(ECTL_INSERTTEXT, after);
    return InvalidHandleValue();
}

PLUGIN_EXPORT int HOSTAPI Configure(int) {
    DialogOutOfMemory();
    return 0;
}
