#pragma once
// Which plug-in module quillet-edit loads.
#include <optional>
#include <string>

namespace quillet::app {

// The path given with --plugin, else $QUILLET_PLUGIN when set and not
// empty, else the first of these that exists: quillet.so beside the running
// executable (a build tree), quillet.so in the installed plug-in folder
// relative to it (bin/../lib/quillet). Throws CommandError naming both
// places when neither does.
std::string LocatePlugin(const std::optional<std::string> &fromOption);

}  // namespace quillet::app
