#pragma once
// The host's dialog in the terminal, drawn from its item records: a double
// frame with its title, labels, edit fields, separators and buttons. Tab and
// Shift+Tab (or the arrows) move the focus, Alt with an item's hotkey letter
// presses a button or focuses a field (a label's hotkey focuses the field
// after it), Enter presses the focused button or else the default one, Esc
// cancels.
#include <cstdint>
#include <functional>

#include "editor/hosting/host_ui.h"

namespace quillet::app::tui {

// The editor's own dialogs also have check boxes, drawn "[x] label": an item
// type no plug-in record uses. Selected is 1 when checked; Space, or Alt
// with its hotkey, turns it over.
constexpr int kCheckBoxItem = 0x1000;
// And an edit field whose text is marked when the dialog opens (a flag no
// plug-in record uses): typing replaces it, an arrow keeps it.
constexpr uint32_t kSelectedOnEntry = 0x40000000;

// Index of the button pressed, or -1 when cancelled. Every edit item's Data
// holds its field's text on return. `redrawBehind` redraws the screen under
// the dialog (after a resize).
int RunDialogWindow(const hosting::DialogRequest &request, const std::function<void()> &redrawBehind);

}  // namespace quillet::app::tui
