#pragma once
// quillet-edit's host: the hosting layer's PluginHost with each plug-in call
// in one settings batch of the registry library (settings_batch.h), so that
// a hive that cannot be read, or a save that did not land, is said by the
// host: the plug-in cannot report it. A dialog saves only the fields it
// changed (unchanged_fields.h).
#include <cstddef>
#include <string>

#include "editor/app/settings/settings_batch.h"
#include "editor/hosting/plugin_host.h"

namespace quillet::app {

class BatchedSettingsHost {
public:
    // Loads the module and hands it the startup record (hosting::HostingError);
    // `fieldRoom` as hosting::PluginHost takes it.
    explicit BatchedSettingsHost(const std::string &modulePath,
                                 size_t fieldRoom = hosting::kWholeField)
        : host_(modulePath, fieldRoom) {}

    hosting::PluginMenus Menus() const { return host_.Menus(); }
    // A hive that cannot be read is warned of once per host, a failed save
    // every time.
    //
    // Runs plug-in menu item `item` in the editor over `model`; everything it
    // changes is one undo step.
    SettingsOutcome OpenFromEditor(editor::EditorModel &model, hosting::HostUi &ui, int item);
    // The same over other editor commands.
    SettingsOutcome OpenFromEditor(hosting::EditorCommands &editor, hosting::HostUi &ui, int item);
    // Runs configuration menu item `item`.
    SettingsOutcome Configure(hosting::HostUi &ui, int item);
    // Reads the hive as a plug-in call would, without one: its warning, if
    // the hive cannot be read.
    SettingsOutcome CheckSettings();

private:
    SettingsOutcome Finish(SettingsBatch &batch);

    hosting::PluginHost host_;
    bool readWarned_ = false;
};

}  // namespace quillet::app
