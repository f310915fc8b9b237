/*
 * Runs a plug-in through its entry points and answers the menus and dialogs it asks for meanwhile.
 * The constructor loads the module and hands it a startup record whose function pointers lead back
 * to the static services. The commands then open a PluginCallScope, call the plug-in and raise any
 * failure kept during the call. The services find their UI through that scope, so they answer -1
 * when none is in force.
 */
#include "editor/hosting/plugin_host.h"

#include <cstring>
#include <exception>

#include "editor/hosting/editor_service.h"
#include "editor/hosting/plugin_call_scope.h"
#include "editor/hosting/ui_conversion.h"
#include "host/open_from.h"

namespace quillet::hosting {
namespace {

template <class Call>
int Guarded(Call &&call) noexcept {
    try {
        return call();
    } catch (...) {
        PluginCallScope::KeepServiceFailure(std::current_exception());
        return -1;
    }
}

// A null entry becomes an empty string and is not skipped, so index i in the copy is still index i
// in the plug-in's array.
std::vector<std::string> CopyStrings(const char *const *strings, int count) {
    std::vector<std::string> copied;
    if (strings == nullptr) return copied;
    for (int i = 0; i < count; ++i) copied.emplace_back(strings[i] != nullptr ? strings[i] : "");
    return copied;
}

}  // namespace

PluginHost::PluginHost(const std::string &modulePath, size_t fieldRoom)
    : module_(modulePath), fieldRoom_(fieldRoom) {
    // Tested before the entry points: on a module that did not load every lookup gives null, and
    // the message would name a missing entry point instead of the real reason.
    if (!module_.loaded()) {
        throw HostingError("cannot load plug-in " + modulePath + ": " + module_.error());
    }
    if (const char *missing = module_.MissingEntryPoint()) {
        throw HostingError("plug-in " + modulePath + " has no entry point " + missing);
    }
    entryPoints_ = module_.EntryPoints();
    moduleName_ = modulePath;
    StartupServices services;
    services.moduleName = moduleName_.c_str();
    services.rootKey = kRootKey;
    services.menu = &ServeMenu;
    services.dialog = &ServeDialog;
    services.editorControl = &ServeEditorControl;
    BuildStartupRecord(services, startup_);
    // The plug-in receives the address of a member, which stays valid as long as this host does;
    // the host cannot be copied.
    entryPoints_.SetStartupInfo(&startup_.info);
}

PluginMenus PluginHost::Menus() const {
    PluginInfo info{};
    // The other fields start as zero, so a plug-in that fills in nothing yields two empty lists.
    info.StructSize = kPluginInfoSize;
    entryPoints_.GetPluginInfo(&info);
    return {CopyStrings(info.PluginMenuStrings, info.PluginMenuStringsNumber),
            CopyStrings(info.PluginConfigStrings, info.PluginConfigStringsNumber)};
}

void PluginHost::OpenFromEditor(editor::EditorModel &model, HostUi &ui, int item) {
    PluginCallScope call(model, &ui, fieldRoom_);
    // Declared after the scope and so destroyed before it, also when RaiseServiceFailure throws:
    // edits made before a failure still form one step.
    editor::ScopedUndoGroup undoGroup(model);
    entryPoints_.OpenPlugin(OPEN_EDITOR, item);
    call.RaiseServiceFailure();
}

void PluginHost::OpenFromEditor(EditorCommands &editor, HostUi &ui, int item) {
    PluginCallScope call(editor, &ui, fieldRoom_);
    entryPoints_.OpenPlugin(OPEN_EDITOR, item);
    call.RaiseServiceFailure();
}

void PluginHost::Configure(HostUi &ui, int item) {
    // This scope has no editor, so ServeEditorControl returns 0 while the plug-in is being
    // configured.
    PluginCallScope call(ui, fieldRoom_);
    entryPoints_.Configure(item);
    call.RaiseServiceFailure();
}

int HOSTAPI PluginHost::ServeMenu(int, int x, int y, int maxHeight, uint32_t flags,
                                  const char *title, const char *bottom, const char *, const int *,
                                  int *breakCode, const FarMenuItemEx *items,
                                  int itemCount) noexcept {
    // No break keys are served: a menu closes only by choice or Esc.
    if (breakCode != nullptr) *breakCode = -1;
    // Only the extended item record is known here.
    HostUi *ui = PluginCallScope::Ui();
    if (ui == nullptr || (flags & FMENU_USEEXT) == 0 || items == nullptr || itemCount <= 0) {
        return -1;
    }
    return Guarded([&] {
        // The count is above 0 by now, so the cast cannot turn a negative number into a huge
        // length.
        MenuRequest request = MenuFromRecords({items, static_cast<size_t>(itemCount)}, flags);
        request.x = x;
        request.y = y;
        request.maxHeight = maxHeight;
        request.title = title != nullptr ? title : "";
        request.bottom = bottom != nullptr ? bottom : "";
        const int chosen = ui->Menu(request);
        // With 3 items, 0 to 2 pass through and a 3 from the UI becomes -1, so the plug-in gets no
        // index beyond its own array.
        return chosen >= 0 && chosen < itemCount ? chosen : -1;
    });
}

int HOSTAPI PluginHost::ServeDialog(int, int x1, int y1, int x2, int y2, const char *,
                                    FarDialogItem *items, int itemCount) noexcept {
    HostUi *ui = PluginCallScope::Ui();
    if (ui == nullptr || items == nullptr || itemCount <= 0) return -1;
    return Guarded([&] {
        const std::span<FarDialogItem> records{items, static_cast<size_t>(itemCount)};
        RecordedDialog dialog =
            DialogFromRecords(records, {x1, y1, x2, y2}, PluginCallScope::FieldRoom());
        const int closedBy = ui->Dialog(dialog.request);
        // Called for a cancelled dialog too, and its result is what the plug-in receives. An
        // exception from the steps above skips it.
        return WriteBackDialog(dialog, closedBy, records);
    });
}

}  // namespace quillet::hosting
