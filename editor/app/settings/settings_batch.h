#pragma once
// One plug-in call's settings as one batch of the registry library: its
// reads come from one snapshot of the hive, its writes land as one
// replacement of the file when it returns. The plug-in cannot report a
// failed save, so the host asks the library afterwards and says it.
#include <optional>
#include <string>

namespace quillet::app {

// A failure in words: naming the file's whole path, or (brief, for a status
// line) only its name.
struct SettingsProblem {
    std::string full;
    std::string brief;
};

struct SettingsOutcome {
    // The hive could not be read: the plug-in used its built-in markers.
    std::optional<SettingsProblem> readWarning;
    // The changes made in the call were not saved.
    std::optional<SettingsProblem> saveFailure;
    // They were, but not all about the file was kept.
    std::optional<SettingsProblem> saveWarning;
};

class SettingsBatch {
public:
    SettingsBatch();
    // A batch not committed is dropped: nothing of it is written.
    ~SettingsBatch();
    SettingsBatch(const SettingsBatch &) = delete;
    SettingsBatch &operator=(const SettingsBatch &) = delete;

    SettingsOutcome Commit();

private:
    bool open_ = true;
};

}  // namespace quillet::app
