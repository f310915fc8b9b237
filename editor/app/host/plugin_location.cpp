/*
 * Picks the plug-in's path: the option's value first, then QUILLET_PLUGIN, then quillet.so in the
 * running program's own directory.
 */
#include "editor/app/host/plugin_location.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace quillet::app {

std::string LocatePlugin(const std::optional<std::string> &fromOption) {
    if (fromOption) return *fromOption;
    const char *fromEnvironment = std::getenv("QUILLET_PLUGIN");
    // A variable that is set but empty counts as unset.
    if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "quillet.so";
    return (self.parent_path() / "quillet.so").string();
}

}  // namespace quillet::app
