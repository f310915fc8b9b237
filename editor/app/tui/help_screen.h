#pragma once
// F1: the editor's keys, one screen that scrolls; any other key than the
// arrows and pages closes it.
#include <functional>

namespace quillet::app::tui {

// `redrawBehind` draws the editor again when the help is closed.
void ShowHelpScreen(const std::function<void()> &redrawBehind);

}  // namespace quillet::app::tui
