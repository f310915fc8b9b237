#pragma once
// The host side of the plug-in interface: the startup record, the menus the
// plug-in offers, and its two commands. Menu, Dialog and EditorControl are
// plain functions without a context argument, so while a plug-in call runs
// they reach the current UI and editor model through statics set for that
// call only.
#include <string>
#include <vector>

#include "editor/app/host/host_ui.h"
#include "editor/app/host/plugin_library.h"
#include "editor/app/host/settings_batch.h"
#include "editor/model/editor_model.h"

namespace quillet::app {

// The strings GetPluginInfo hands back, copied.
struct PluginMenus {
    std::vector<std::string> commands;        // the plug-in menu
    std::vector<std::string> configurations;  // the plug-in configuration menu
};

class PluginHost {
public:
    // Settings of the plug-ins hosted here live under this key.
    static constexpr const char *kRootKey = "Software\\quillet-edit\\Plugins";

    // Loads the module and hands it the startup record.
    explicit PluginHost(const std::string &modulePath);
    PluginHost(const PluginHost &) = delete;
    PluginHost &operator=(const PluginHost &) = delete;

    PluginMenus Menus() const;
    // Each call runs in one settings batch (settings_batch.h); a hive that
    // cannot be read is warned of once per host, a failed save every time.
    //
    // Runs plug-in menu item `item` in the editor over `model`; everything it
    // changes is one undo step.
    SettingsOutcome OpenFromEditor(editor::EditorModel &model, HostUi &ui, int item);
    // Runs configuration menu item `item`.
    SettingsOutcome Configure(HostUi &ui, int item);
    // Reads the hive as a plug-in call would, without one: its warning, if
    // the hive cannot be read.
    SettingsOutcome CheckSettings();

private:
    static int HOSTAPI ServeMenu(int pluginNumber, int x, int y, int maxHeight, uint32_t flags,
                                 const char *title, const char *bottom, const char *helpTopic,
                                 const int *breakKeys, int *breakCode, const FarMenuItemEx *items,
                                 int itemCount);
    static int HOSTAPI ServeDialog(int pluginNumber, int x1, int y1, int x2, int y2,
                                   const char *helpTopic, FarDialogItem *items, int itemCount);

    SettingsOutcome Finish(SettingsBatch &batch);

    PluginLibrary library_;
    bool readWarned_ = false;
    FarStandardFunctions standardFunctions_{};
    PluginStartupInfo startupInfo_{};
};

}  // namespace quillet::app
