/*
 * Edits one line of bytes with the cursor as a byte offset, while the view scrolls in screen
 * cells. Whatever changes the text or moves the cursor ends in Reveal, which brings the scroll
 * back in step with both. The mark covers the whole text or none of it, and a move or an edit that
 * goes through drops it.
 */
#include "editor/app/tui/edit_field.h"

#include <algorithm>

#include "editor/app/tui/glyphs.h"

namespace quillet::app::tui {

EditField::EditField(std::string_view text, int width, size_t maxBytes)
    : text_(text), width_(std::max(1, width)), maxBytes_(maxBytes) {
    End();
}

int EditField::cursorColumn() const { return CellOf(text_, cursor_) - scroll_; }

bool EditField::Type(std::string_view bytes) {
    if (selected_) {
        // Checked before the clearing, so a refused text leaves the marked one as it was.
        if (bytes.size() > maxBytes_) return false;
        text_.clear();
        cursor_ = 0;
        selected_ = false;
    }
    if (text_.size() + bytes.size() > maxBytes_) return false;
    text_.insert(static_cast<size_t>(cursor_), bytes);
    cursor_ += static_cast<int>(bytes.size());
    Reveal();
    return true;
}

void EditField::Left() {
    selected_ = false;
    if (cursor_ > 0) cursor_ = PreviousPosition(text_, cursor_);
    Reveal();
}

void EditField::Right() {
    selected_ = false;
    if (cursor_ < static_cast<int>(text_.size())) cursor_ = NextPosition(text_, cursor_);
    Reveal();
}

void EditField::Home() {
    selected_ = false;
    cursor_ = 0;
    Reveal();
}

void EditField::End() {
    selected_ = false;
    cursor_ = static_cast<int>(text_.size());
    Reveal();
}

void EditField::Backspace() {
    if (ClearSelected()) return;
    if (cursor_ == 0) return;
    const int start = PreviousPosition(text_, cursor_);
    text_.erase(static_cast<size_t>(start), static_cast<size_t>(cursor_ - start));
    cursor_ = start;
    Reveal();
}

void EditField::Delete() {
    if (ClearSelected()) return;
    if (cursor_ >= static_cast<int>(text_.size())) return;
    const int end = NextPosition(text_, cursor_);
    text_.erase(static_cast<size_t>(cursor_), static_cast<size_t>(end - cursor_));
    Reveal();
}

bool EditField::ClearSelected() {
    if (!selected_) return false;
    selected_ = false;
    text_.clear();
    cursor_ = 0;
    Reveal();
    return true;
}

// The cursor may stand just past the text, so that cell must fit the view
// too; text no longer hidden on the left is shown again.
void EditField::Reveal() {
    const int cell = CellOf(text_, cursor_);
    if (cell < scroll_) scroll_ = cell;
    // The cursor's own cell counts as well: with a width of 10 and the cursor at cell 15, the view
    // starts at cell 6 and the cursor is in its last column.
    if (cell >= scroll_ + width_) scroll_ = cell - width_ + 1;
    const int total = CellWidth(text_);
    // When five of those 15 cells are then deleted at the end, the limit is 10 + 1 - 10 = 1, so
    // the view slides back from 6 to 1.
    scroll_ = std::max(0, std::min(scroll_, total + 1 - width_));
}

}  // namespace quillet::app::tui
