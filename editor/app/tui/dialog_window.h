#pragma once
// A dialog in the terminal: a double frame with its title, labels, edit
// fields, separators, check boxes and buttons. Tab and
// Shift+Tab (or the arrows) move the focus, Alt with an item's hotkey letter
// presses a button or focuses a field (a label's hotkey focuses the field
// after it), Enter presses the focused button or else the default one, Esc
// cancels. Space turns a check box over.
#include <functional>

#include "editor/hosting/ui_model.h"

namespace quillet::app::tui {

// Index of the button pressed, or -1 when cancelled. Every edit item's text
// is its field's on return, every check box's state the one left. A field
// whose text is marked on entry is replaced by typing, kept by an arrow.
// `redrawBehind` redraws the screen under the dialog (after a resize).
int RunDialogWindow(hosting::DialogRequest &request, const std::function<void()> &redrawBehind);

}  // namespace quillet::app::tui
