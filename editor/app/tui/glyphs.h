#pragma once
// How the bytes of a line are drawn: the glyph each character (with the
// combining marks after it) makes and the screen cells it takes, as
// text/screen_cells.h counts them. Printable ASCII and (in a UTF-8 terminal)
// valid UTF-8 characters are shown as they are, a tab reaches the next tab
// stop, a control byte is shown as ^X and anything else as a marked '?'.
// Positions are byte offsets; past a line's end each position is one cell.
#include <cstdint>
#include <string_view>

namespace quillet::app::tui {

enum class GlyphKind : uint8_t { Plain, Tab, Control, Unprintable };

struct Glyph {
    int bytes = 1;
    int cells = 1;
    GlyphKind kind = GlyphKind::Plain;
};

// Whether multi-byte UTF-8 characters are drawn as characters (set from the
// terminal's locale).
void SetUtf8Display(bool enabled);
bool Utf8Display();
// Cells between tab stops (1 to text::kMaxTabSize), the same for every line.
void SetTabSize(int cells);
int TabSize();

// The glyph at byte `pos` (inside text), drawn from screen cell `cell`.
Glyph GlyphAt(std::string_view text, int pos, int cell);

// The cell at which position `pos` is drawn.
int CellOf(std::string_view text, int pos);
// The position whose glyph covers `cell`; past the end, the end or (with
// pastEnd) a position beyond it.
int PositionAtCell(std::string_view text, int cell, bool pastEnd);
// The next and the previous glyph boundary; past the end a step is one.
int NextPosition(std::string_view text, int pos);
int PreviousPosition(std::string_view text, int pos);
int CellWidth(std::string_view text);

}  // namespace quillet::app::tui
