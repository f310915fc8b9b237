#pragma once
// The text of a dialog's edit field while it is edited: a cursor that moves
// by characters, and a view `width` cells wide that scrolls sideways to keep
// the cursor in sight.
#include <cstddef>
#include <string>
#include <string_view>

namespace quillet::app::tui {

class EditField {
public:
    // maxBytes: the most typing may make the field hold; typing that would
    // not fit types nothing. A longer `text` is kept whole, never cut: only
    // deleting shortens it.
    EditField(std::string_view text, int width, size_t maxBytes);

    const std::string &text() const { return text_; }
    int cursor() const { return cursor_; }
    // The first cell of the text shown, and the cursor's cell in the view.
    int firstCell() const { return scroll_; }
    int cursorColumn() const;
    int width() const { return width_; }

    // The whole text marked: typing replaces it, Backspace or Delete clears
    // it, a move unmarks it and keeps it.
    void SelectAll() { selected_ = !text_.empty(); }
    bool selected() const { return selected_; }

    // False (nothing typed) when the text would not fit.
    bool Type(std::string_view bytes);
    void Left();
    void Right();
    void Home();
    void End();
    void Backspace();
    void Delete();

private:
    void Reveal();
    // Clears a marked text; false when none was marked.
    bool ClearSelected();

    std::string text_;
    int width_;
    size_t maxBytes_;
    int cursor_ = 0;
    int scroll_ = 0;
    bool selected_ = false;
};

}  // namespace quillet::app::tui
