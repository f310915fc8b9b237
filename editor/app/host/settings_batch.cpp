/*
 * Brackets a group of settings accesses in a registry batch. Construction clears old failures and
 * begins the batch; Commit ends it, then turns the recorded read and commit failures into optional
 * messages. If the object goes while `open_` is set, the batch is aborted.
 */
#include "editor/app/host/settings_batch.h"

#include "platform/registry/registry_host.h"

namespace quillet::app {
namespace {

std::optional<std::string> Taken(int step, const char *what, const char *after) {
    QuilletRegistryFailure failure{};
    if (QuilletRegistryTakeFailure(step, &failure) == 0) return std::nullopt;
    // Path "p" and text "t" give "settings not saved to p: t".
    std::string text = what;
    if (failure.path[0] != '\0') text += std::string(" ") + failure.path;
    return text + ": " + failure.text + after;
}

}  // namespace

SettingsBatch::SettingsBatch() {
    // Failures from before the call are not this call's.
    QuilletRegistryFailure stale{};
    QuilletRegistryTakeFailure(kQuilletRegistryRead, &stale);
    QuilletRegistryTakeFailure(kQuilletRegistryCommit, &stale);
    QuilletRegistryBeginBatch();
}

SettingsBatch::~SettingsBatch() {
    if (open_) QuilletRegistryAbortBatch();
}

SettingsOutcome SettingsBatch::Commit() {
    // Cleared first, so the destructor does not abort a batch already committed.
    open_ = false;
    QuilletRegistryCommitBatch();
    SettingsOutcome outcome;
    outcome.readWarning =
        Taken(kQuilletRegistryRead, "cannot read the settings in", "; using the built-in markers");
    outcome.saveFailure = Taken(kQuilletRegistryCommit, "settings not saved to", "");
    return outcome;
}

}  // namespace quillet::app
