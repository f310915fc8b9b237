/*
 * Wraps each plug-in call in a settings batch: the batch is opened first, the call runs, and
 * Finish commits what it changed and passes on the outcome.
 */
#include "editor/app/host/plugin_host.h"

namespace quillet::app {

SettingsOutcome PluginHost::Finish(SettingsBatch &batch) {
    SettingsOutcome outcome = batch.Commit();
    // Dropping a repeated warning comes before noting a new one; the other way round, the first
    // would be lost too.
    if (readWarned_) outcome.readWarning.reset();
    if (outcome.readWarning) readWarned_ = true;
    return outcome;
}

SettingsOutcome PluginHost::CheckSettings() {
    // Nothing runs between opening and committing, so only the commit's own outcome is reported.
    SettingsBatch batch;
    return Finish(batch);
}

// A call that fails (an exception out of a service) drops its batch: nothing
// of it is written.
SettingsOutcome PluginHost::OpenFromEditor(editor::EditorModel &model, hosting::HostUi &ui,
                                           int item) {
    SettingsBatch batch;
    host_.OpenFromEditor(model, ui, item);
    return Finish(batch);
}

SettingsOutcome PluginHost::OpenFromEditor(hosting::EditorCommands &editor, hosting::HostUi &ui,
                                           int item) {
    SettingsBatch batch;
    host_.OpenFromEditor(editor, ui, item);
    return Finish(batch);
}

SettingsOutcome PluginHost::Configure(hosting::HostUi &ui, int item) {
    SettingsBatch batch;
    host_.Configure(ui, item);
    return Finish(batch);
}

}  // namespace quillet::app
