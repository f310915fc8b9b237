#pragma once
// The Quillet plug-in's menu labels an item by its markers, "BEGIN ... END"
// (an '&' marking the hotkey as in any label).
#include <string>
#include <string_view>

namespace quillet::app {

// The begin marker an item's label shows; an item without markers shows none.
std::string BeginMarkerShownBy(std::string_view label);

}  // namespace quillet::app
