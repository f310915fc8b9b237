#pragma once
// Which plug-in module quillet-edit loads.
#include <optional>
#include <string>

namespace quillet::app {

// The path given with --plugin, else $QUILLET_PLUGIN when set and not
// empty, else quillet.so in the folder of the running executable.
std::string LocatePlugin(const std::optional<std::string> &fromOption);

}  // namespace quillet::app
