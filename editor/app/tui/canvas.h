#pragma once
// Drawing on the terminal screen, clipped to it: glyphs of text, frames and
// separators.
#include <string_view>

#include "editor/app/tui/curses.h"
#include "editor/app/tui/glyphs.h"

namespace quillet::app::tui {

// Draws the glyph at text[pos] at (y, x); nothing when it would not fit on
// the screen row.
void DrawGlyph(int y, int x, std::string_view text, int pos, const Glyph &glyph, attr_t attr);
// Draws text from (y, x) in at most maxCells cells; gives the cells used.
int DrawText(int y, int x, std::string_view text, int maxCells, attr_t attr);
void FillCells(int y, int x, int cells, attr_t attr);

// A frame of single or double lines, corners at (top, left) and
// (top + height - 1, left + width - 1).
void DrawFrame(int top, int left, int height, int width, bool doubleLine);
// A single line across a row, joined to the sides of a frame of the given
// kind at its ends.
void DrawSeparator(int y, int left, int width, bool doubleFrame);
// Text centred in cells [left, left + width) of row y, with a space each side.
void DrawCentredTitle(int y, int left, int width, std::string_view title, attr_t attr);

// Hides the terminal's cursor for its lifetime.
class HiddenCursor {
public:
    HiddenCursor() : previous_(curs_set(0)) {}
    ~HiddenCursor() {
        if (previous_ != ERR) curs_set(previous_);
    }
    HiddenCursor(const HiddenCursor &) = delete;
    HiddenCursor &operator=(const HiddenCursor &) = delete;

private:
    int previous_;
};

}  // namespace quillet::app::tui
