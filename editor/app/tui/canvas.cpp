/*
 * Draws on the curses screen in cells, clipping each primitive itself so that callers may pass
 * places partly off the screen. Frames and separators are put together from single pieces through
 * PutPiece; text goes glyph by glyph from DrawText to DrawGlyph. The text and fill functions set
 * their attribute and put the normal one back, so no call depends on what the one before it left.
 */
#include "editor/app/tui/canvas.h"

#include <algorithm>

namespace quillet::app::tui {
namespace {

// The values index the three tables in PutPiece, so their order and the tables' order must change
// together.
enum class FramePiece {
    Horizontal,
    Vertical,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
    LeftJoin,
    RightJoin
};

// Box-drawing characters when the terminal shows UTF-8, the terminal's own
// line-drawing set otherwise.
void PutPiece(int y, int x, FramePiece piece, bool doubleLine) {
    if (y < 0 || x < 0 || y >= LINES || x >= COLS) return;
    if (Utf8Display()) {
        static constexpr wchar_t kSingle[] = {L'─', L'│', L'┌', L'┐', L'└', L'┘', L'├', L'┤'};
        // Joins are of a single separator meeting a double frame.
        static constexpr wchar_t kDouble[] = {L'═', L'║', L'╔', L'╗', L'╚', L'╝', L'╟', L'╢'};
        const wchar_t shown[2] = {(doubleLine ? kDouble : kSingle)[static_cast<int>(piece)], L'\0'};
        cchar_t cell;
        setcchar(&cell, shown, A_NORMAL, 0, nullptr);
        mvadd_wch(y, x, &cell);
        return;
    }
    // Built on each call because the ACS names read a table that curses fills in only when it
    // starts.
    const chtype kAcs[] = {ACS_HLINE,    ACS_VLINE,    ACS_ULCORNER, ACS_URCORNER,
                           ACS_LLCORNER, ACS_LRCORNER, ACS_LTEE,     ACS_RTEE};
    mvaddch(y, x, kAcs[static_cast<int>(piece)]);
}

}  // namespace

// A glyph is drawn whole or not at all: one of 2 cells at x = COLS - 1 is left out, not cut in
// half.
void DrawGlyph(int y, int x, std::string_view text, int pos, const Glyph &glyph, attr_t attr) {
    // A combining mark with nothing before it to go with takes no cell.
    if (y < 0 || y >= LINES || x < 0 || x + glyph.cells > COLS || glyph.cells == 0) return;
    attr_set(attr, 0, nullptr);
    const auto byte = static_cast<unsigned char>(text[static_cast<size_t>(pos)]);
    switch (glyph.kind) {
    // The byte count is needed because a string_view need not end in a null.
    case GlyphKind::Plain: mvaddnstr(y, x, text.data() + pos, glyph.bytes); break;
    case GlyphKind::Tab: mvhline(y, x, ' ', glyph.cells); break;
    case GlyphKind::Control:
        attr_set(attr | A_BOLD, 0, nullptr);
        mvaddch(y, x, '^');
        // Flipping this bit gives the caret letter: 0x01 shows as ^A and 0x7F as ^?.
        addch(static_cast<chtype>(byte ^ 0x40));
        break;
    case GlyphKind::Unprintable:
        attr_set(attr | A_BOLD | A_UNDERLINE, 0, nullptr);
        mvaddch(y, x, '?');
        // The rest of a wide character's place.
        if (glyph.cells > 1) mvhline(y, x + 1, ' ', glyph.cells - 1);
        break;
    }
    attr_set(A_NORMAL, 0, nullptr);
}

int DrawText(int y, int x, std::string_view text, int maxCells, attr_t attr) {
    int cells = 0;
    for (int pos = 0; pos < static_cast<int>(text.size());) {
        // Cells are counted from the text's start and not from x, so a text takes the same widths
        // wherever it is drawn.
        const Glyph glyph = GlyphAt(text, pos, cells);
        // A wide glyph with one cell left ends the text, so the result can be less than maxCells
        // even when text remains.
        if (cells + glyph.cells > maxCells) break;
        DrawGlyph(y, x + cells, text, pos, glyph, attr);
        cells += glyph.cells;
        pos += glyph.bytes;
    }
    return cells;
}

void FillCells(int y, int x, int cells, attr_t attr) {
    if (y < 0 || y >= LINES || x >= COLS || cells <= 0) return;
    if (x < 0) {
        // The part left of the screen is dropped: 5 cells from x = -3 become 2 from column 0.
        cells += x;
        x = 0;
    }
    attr_set(attr, 0, nullptr);
    mvhline(y, x, ' ', std::min(cells, COLS - x));
    attr_set(A_NORMAL, 0, nullptr);
}

void DrawFrame(int top, int left, int height, int width, bool doubleLine) {
    if (height < 2 || width < 2) return;
    const int bottom = top + height - 1;
    const int right = left + width - 1;
    for (int x = left + 1; x < right; ++x) {
        PutPiece(top, x, FramePiece::Horizontal, doubleLine);
        PutPiece(bottom, x, FramePiece::Horizontal, doubleLine);
    }
    for (int y = top + 1; y < bottom; ++y) {
        PutPiece(y, left, FramePiece::Vertical, doubleLine);
        PutPiece(y, right, FramePiece::Vertical, doubleLine);
    }
    PutPiece(top, left, FramePiece::TopLeft, doubleLine);
    PutPiece(top, right, FramePiece::TopRight, doubleLine);
    PutPiece(bottom, left, FramePiece::BottomLeft, doubleLine);
    PutPiece(bottom, right, FramePiece::BottomRight, doubleLine);
}

void DrawSeparator(int y, int left, int width, bool doubleFrame) {
    if (width < 2) return;
    for (int x = left + 1; x < left + width - 1; ++x) PutPiece(y, x, FramePiece::Horizontal, false);
    // Only the joins follow the frame's kind; the line between them stays single.
    PutPiece(y, left, FramePiece::LeftJoin, doubleFrame);
    PutPiece(y, left + width - 1, FramePiece::RightJoin, doubleFrame);
}

void DrawCentredTitle(int y, int left, int width, std::string_view title, attr_t attr) {
    // Four cells are set aside for the corners and the two spaces, so 5 is the least width that
    // leaves the title a cell.
    if (title.empty() || width < 5) return;
    const int cells = std::min(CellWidth(title), width - 4);
    // For width 20 and a title of 7 cells, the fill covers 9 cells from left + 5 and the text
    // starts at left + 6.
    const int x = left + (width - cells - 2) / 2;
    FillCells(y, x, cells + 2, attr);
    DrawText(y, x + 1, title, cells, attr);
}

}  // namespace quillet::app::tui
