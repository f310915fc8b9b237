/*
 * Puts the cell arithmetic of text/screen_cells.h behind one tab size and one UTF-8 switch, both
 * held here for the whole program, so that callers pass neither. Cells worked out before
 * SetTabSize() no longer fit the ones computed after it.
 */
#include "editor/app/tui/glyphs.h"

#include "editor/text/screen_cells.h"

namespace quillet::app::tui {
namespace {

bool utf8Display = false;
int tabSize = text::kDefaultTabSize;

GlyphKind KindOf(text::CharShape shape) {
    switch (shape) {
    case text::CharShape::Tab: return GlyphKind::Tab;
    case text::CharShape::Control: return GlyphKind::Control;
    case text::CharShape::Unprintable: return GlyphKind::Unprintable;
    case text::CharShape::Plain: break;
    }
    return GlyphKind::Plain;
}

}  // namespace

void SetUtf8Display(bool enabled) { utf8Display = enabled; }
bool Utf8Display() { return utf8Display; }
void SetTabSize(int cells) { tabSize = cells; }
int TabSize() { return tabSize; }

Glyph GlyphAt(std::string_view text, int pos, int cell) {
    // The cell matters because a tab's width depends on where it starts: with stops every 8 cells,
    // a tab at cell 3 takes 5.
    const text::CellChar cluster = text::ClusterAt(text, pos, cell, tabSize);
    Glyph glyph{cluster.bytes, cluster.cells, KindOf(cluster.shape)};
    // A terminal in another code page gets a '?' in the character's place.
    const bool ascii = static_cast<unsigned char>(text[static_cast<size_t>(pos)]) < 0x80;
    // Just the kind changes; the glyph keeps its bytes and cells, so columns still agree with
    // CellOf(), which does not look at the switch.
    if (!utf8Display && !ascii) glyph.kind = GlyphKind::Unprintable;
    return glyph;
}

int CellOf(std::string_view text, int pos) { return text::CellOfByte(text, pos, tabSize); }

int PositionAtCell(std::string_view text, int cell, bool pastEnd) {
    return text::ByteCoveringCell(text, cell, tabSize, pastEnd);
}

int NextPosition(std::string_view text, int pos) { return text::NextCluster(text, pos); }

int PreviousPosition(std::string_view text, int pos) { return text::PreviousCluster(text, pos); }

int CellWidth(std::string_view text) { return text::LineCells(text, tabSize); }

}  // namespace quillet::app::tui
