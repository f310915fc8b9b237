#include "editor/app/settings/batched_settings_host.h"

#include <string>
#include <vector>

#include "editor/app/settings/unchanged_fields.h"
#include "platform/registry/registry_host.h"

namespace quillet::app {

SettingsOutcome BatchedSettingsHost::Finish(SettingsBatch &batch) {
    SettingsOutcome outcome = batch.Commit();
    if (readWarned_) outcome.readWarning.reset();
    if (outcome.readWarning) readWarned_ = true;
    return outcome;
}

SettingsOutcome BatchedSettingsHost::CheckSettings() {
    SettingsBatch batch;
    return Finish(batch);
}

// A call that fails (an exception out of a service) drops its batch: nothing
// of it is written.
SettingsOutcome BatchedSettingsHost::OpenFromEditor(editor::EditorModel &model, hosting::HostUi &ui,
                                           int item) {
    SettingsBatch batch;
    host_.OpenFromEditor(model, ui, item);
    return Finish(batch);
}

SettingsOutcome BatchedSettingsHost::OpenFromEditor(hosting::EditorCommands &editor, hosting::HostUi &ui,
                                           int item) {
    SettingsBatch batch;
    host_.OpenFromEditor(editor, ui, item);
    return Finish(batch);
}

// Only what the dialog changed is saved, whatever the hive held before.
SettingsOutcome BatchedSettingsHost::Configure(hosting::HostUi &ui, int item) {
    SettingsBatch batch;
    UnchangedFields watched(ui);
    host_.Configure(watched, item);
    std::vector<const char *> texts;
    const std::vector<std::string> unchanged = watched.Texts();
    for (const std::string &text : unchanged) texts.push_back(text.c_str());
    QuilletRegistrySkipNewValuesHolding(texts.data(), texts.size());
    return Finish(batch);
}

}  // namespace quillet::app
