/*
 * Brackets one batch of the registry library: the constructor begins it, and Commit or the
 * destructor ends it. Failures are not returned by the batch calls here but fetched afterwards,
 * one for each step, and turned into words.
 */
#include "editor/app/settings/settings_batch.h"

#include <filesystem>

#include "platform/registry/registry_host.h"

namespace quillet::app {
namespace {

// "<what> <path>: <reason><after>", and in brief "<brief> <name>: ...".
std::optional<SettingsProblem> Taken(int step, const char *what, const char *brief,
                                     const char *after) {
    QuilletRegistryFailure failure{};
    if (QuilletRegistryTakeFailure(step, &failure) == 0) return std::nullopt;
    const std::string path = failure.path;
    const std::string name = std::filesystem::path(path).filename();
    const auto words = [&](std::string text, const std::string &file) {
        // The space goes in only after words, so an empty brief makes the text start with the file
        // name itself.
        if (!file.empty()) text += (text.empty() ? "" : " ") + file;
        return text + ": " + failure.text + after;
    };
    return SettingsProblem{words(what, path), words(brief, name)};
}

}  // namespace

SettingsBatch::SettingsBatch() {
    // Failures from before the call are not this call's.
    QuilletRegistryFailure stale{};
    QuilletRegistryTakeFailure(kQuilletRegistryRead, &stale);
    QuilletRegistryTakeFailure(kQuilletRegistryCommit, &stale);
    QuilletRegistryTakeFailure(kQuilletRegistryNotice, &stale);
    // Begun after the old failures are taken, so whatever is recorded from here on is left for
    // Commit to report.
    QuilletRegistryBeginBatch();
}

SettingsBatch::~SettingsBatch() {
    if (open_) QuilletRegistryAbortBatch();
}

SettingsOutcome SettingsBatch::Commit() {
    // Cleared first, so that the destructor does not abort a batch already committed.
    open_ = false;
    QuilletRegistryCommitBatch();
    SettingsOutcome outcome;
    outcome.readWarning = Taken(kQuilletRegistryRead, "cannot read the settings in", "",
                                "; using the built-in markers");
    outcome.saveFailure =
        Taken(kQuilletRegistryCommit, "settings not saved to", "settings not saved to", "");
    outcome.saveWarning = Taken(kQuilletRegistryNotice, "settings saved to", "settings saved to", "");
    return outcome;
}

}  // namespace quillet::app
