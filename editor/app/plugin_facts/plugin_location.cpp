/*
 * Picks the module's path from the option, the environment or the file system, in that order. Only
 * the file system's candidates are tested for existence; a path given by the user is returned as
 * it stands.
 */
#include "editor/app/plugin_facts/plugin_location.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "editor/app/command_error.h"

namespace quillet::app {

std::string LocatePlugin(const std::optional<std::string> &fromOption) {
    if (fromOption) return *fromOption;
    const char *fromEnvironment = std::getenv("QUILLET_PLUGIN");
    if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;

    // Never a bare name: that would load whatever quillet.so the current
    // folder holds.
    std::error_code error;
    // On Linux this link names the running executable, so the search does not depend on the
    // current folder.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        throw CommandError("cannot find the plug-in: where quillet-edit runs from is unknown (" +
                           error.message() + "); give --plugin PATH");
    }
    const std::filesystem::path beside = self.parent_path() / "quillet.so";
    const std::filesystem::path installed =
        (self.parent_path() / QUILLET_INSTALLED_PLUGIN_DIR / "quillet.so").lexically_normal();
    for (const std::filesystem::path &candidate : {beside, installed}) {
        // With an error code, a candidate that cannot be examined counts as absent instead of
        // throwing.
        if (std::filesystem::exists(candidate, error)) return candidate.string();
    }
    throw CommandError("cannot find the plug-in: neither " + beside.string() + " nor " +
                       installed.string() + " exists; give --plugin PATH or set QUILLET_PLUGIN");
}

}  // namespace quillet::app
