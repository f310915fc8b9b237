#pragma once
// A menu in the terminal: a framed list with its title, chosen
// from with the arrows, Home/End and PgUp/PgDn, Enter and Esc.
#include <functional>

#include "editor/hosting/ui_model.h"

namespace quillet::app::tui {

// Index of the item chosen with Enter, or -1 when left with Esc.
// `redrawBehind` redraws the screen under the menu (after a resize).
int RunMenuWindow(const hosting::MenuRequest &request, const std::function<void()> &redrawBehind);

}  // namespace quillet::app::tui
