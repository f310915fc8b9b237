/*
 * Pauses counting around the Menu, Dialog and EditorControl services. The constructor swaps
 * wrappers into the scripted host's startup record, and Bind hands that record to the plug-in, so
 * construction has to come first. Each wrapper opens an UncountedScope and forwards its arguments
 * unchanged.
 */
#include "tests/alloc/uncounted_host.h"

#include "plugin/entry_points.h"
#include "tests/alloc/heap_counter.h"

namespace quillet::testing {
namespace {

// The services are plain function pointers and carry no object, so the originals are kept here,
// shared by all hosts; the latest one constructed sets them.
MenuService ScriptedMenu = nullptr;
DialogService ScriptedDialog = nullptr;

int HOSTAPI UncountedMenu(int moduleNumber, int x, int y, int maxHeight, uint32_t flags,
                          const char *title, const char *bottom, const char *helpTopic,
                          const int *breakKeys, int *breakCode, const FarMenuItemEx *items,
                          int itemCount) {
    UncountedScope host;
    return ScriptedMenu(moduleNumber, x, y, maxHeight, flags, title, bottom, helpTopic,
                        breakKeys, breakCode, items, itemCount);
}

int HOSTAPI UncountedDialog(int moduleNumber, int x1, int y1, int x2, int y2,
                            const char *helpTopic, FarDialogItem *items, int itemCount) {
    UncountedScope host;
    return ScriptedDialog(moduleNumber, x1, y1, x2, y2, helpTopic, items, itemCount);
}

int HOSTAPI UncountedEditorControl(int command, void *param) {
    UncountedScope host;
    return hosting::ServeEditorControl(command, param);
}

}  // namespace

UncountedHost::UncountedHost(const std::string &rootKey, EditorControlService editorControl)
    : host_(rootKey, editorControl != nullptr ? editorControl : &UncountedEditorControl) {
    PluginStartupInfo &info = host_.startupInfo();
    // The originals are saved before the record is overwritten; in the other order each wrapper
    // would call itself without end.
    ScriptedMenu = info.Menu;
    ScriptedDialog = info.Dialog;
    info.Menu = &UncountedMenu;
    info.Dialog = &UncountedDialog;
}

void UncountedHost::Bind() { ::SetStartupInfo(&host_.startupInfo()); }

}  // namespace quillet::testing
