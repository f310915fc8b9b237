/*
 * The moves change only the item index; the scroll offset lags until Reveal pulls it along, so
 * Reveal has to run before the offset is used for drawing.
 */
#include "editor/app/tui/menu_cursor.h"

#include <algorithm>

namespace quillet::app::tui {

void MenuCursor::Step(int delta) {
    const int next = current_ + delta;
    if (next >= 0 && next < count_) {
        current_ = next;
    } else if (wrap_) {
        current_ = next < 0 ? count_ - 1 : 0;
    }
}

// A page is one row less than is shown: with 10 rows it moves 9, from the last row shown to the
// first.
void MenuCursor::PageUp(int rows) { current_ = std::max(0, current_ - std::max(1, rows - 1)); }

void MenuCursor::PageDown(int rows) {
    current_ = std::min(count_ - 1, current_ + std::max(1, rows - 1));
}

void MenuCursor::Reveal(int rows) {
    rows = std::max(1, rows);
    if (current_ < firstShown_) firstShown_ = current_;
    if (current_ >= firstShown_ + rows) firstShown_ = current_ - rows + 1;
    firstShown_ = std::clamp(firstShown_, 0, std::max(0, count_ - rows));
}

}  // namespace quillet::app::tui
