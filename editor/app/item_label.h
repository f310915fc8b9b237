#pragma once
// Labels of menu and dialog items: an '&' marks the next character as the
// item's hotkey and is not shown.
#include <string>
#include <string_view>

namespace quillet::app {

std::string ShownLabel(std::string_view text);
// Offset in the shown label of the hotkey character, or npos.
size_t HotkeyOffset(std::string_view text);
// The hotkey in lower case, or 0 when the label has none.
char Hotkey(std::string_view text);

}  // namespace quillet::app
