#pragma once
// The host side of the plug-in interface: the loaded module, its startup
// record, the menus it offers, and its two commands. Menu, Dialog and
// EditorControl are plain functions without a context argument: each call
// sets up a PluginCallScope (plugin_call_scope.h) that they reach.
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/hosting/editor_service.h"
#include "editor/hosting/host_ui.h"
#include "editor/hosting/module_loader.h"
#include "editor/hosting/plugin_call_scope.h"
#include "editor/hosting/startup_record.h"
#include "editor/model/editor_model.h"

namespace quillet::hosting {

// A module that cannot be loaded or lacks an entry point, in words.
class HostingError : public std::runtime_error {
public:
    explicit HostingError(const std::string &message) : std::runtime_error(message) {}
};

// The strings GetPluginInfo hands back, copied.
struct PluginMenus {
    std::vector<std::string> commands;        // the plug-in menu
    std::vector<std::string> configurations;  // the plug-in configuration menu
};

class PluginHost {
public:
    // Settings of the plug-ins hosted here live under this key.
    static constexpr const char *kRootKey = "Software\\quillet-edit\\Plugins";

    // Loads the module and hands it the startup record; throws HostingError
    // naming the file or the missing entry point. `fieldRoom`: the most bytes
    // the plug-in keeps of a dialog's edit field (at most, and by default,
    // what an item's Data holds less its NUL), so that the UI lets no longer
    // text reach it, where it would be cut, perhaps inside a character.
    explicit PluginHost(const std::string &modulePath,
                        size_t fieldRoom = kWholeField);
    PluginHost(const PluginHost &) = delete;
    PluginHost &operator=(const PluginHost &) = delete;

    PluginMenus Menus() const;
    // Runs plug-in menu item `item` in the editor over `model`; everything it
    // changes is one undo step.
    void OpenFromEditor(editor::EditorModel &model, HostUi &ui, int item);
    // The same over other editor commands (no undo).
    void OpenFromEditor(EditorCommands &editor, HostUi &ui, int item);
    // Runs configuration menu item `item`.
    void Configure(HostUi &ui, int item);

private:
    static int HOSTAPI ServeMenu(int pluginNumber, int x, int y, int maxHeight, uint32_t flags,
                                 const char *title, const char *bottom, const char *helpTopic,
                                 const int *breakKeys, int *breakCode, const FarMenuItemEx *items,
                                 int itemCount) noexcept;
    static int HOSTAPI ServeDialog(int pluginNumber, int x1, int y1, int x2, int y2,
                                   const char *helpTopic, FarDialogItem *items,
                                   int itemCount) noexcept;

    PluginModule module_;
    size_t fieldRoom_;
    PluginEntryPoints entryPoints_;
    std::string moduleName_;
    StartupRecord startup_;
};

}  // namespace quillet::hosting
