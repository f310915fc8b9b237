#include "editor/app/tui/editor_view.h"

#include <algorithm>

#include "editor/app/tui/canvas.h"
#include "editor/app/tui/line_cells.h"

namespace quillet::app::tui {
namespace {

constexpr int kFirstTextRow = 1;
constexpr const char *kKeyHelp =
    "F1 Help  F2 Save  F7 Search  Alt+F8 Go to  F9 Settings  F10 Quit  F11 Plug-in  ^Z Undo";

const char *BlockName(editor::BlockKind kind) {
    switch (kind) {
    case editor::BlockKind::Stream: return "stream block";
    case editor::BlockKind::Column: return "column block";
    case editor::BlockKind::None: break;
    }
    return "no block";
}

bool Selected(const editor::LineSelection &selection, int pos) {
    if (selection.start < 0 || selection.start == selection.end) return false;
    return pos >= selection.start && (selection.end < 0 || pos < selection.end);
}

// What holds for the whole file: its lines, its line endings, a byte order
// mark, a last line with no line break, read-only.
std::string FileFacts(const editor::EditorModel &model, const ViewState &view) {
    const int lines = model.UserLineCount();
    std::string facts = std::to_string(lines) + (lines == 1 ? " line" : " lines");
    if (view.mixedEndings)
        facts += "   LF+CRLF";
    else
        facts += model.DominantEnding() == editor::LineEnding::CrLf ? "   CRLF" : "   LF";
    if (model.HasByteOrderMark()) facts += "   BOM";
    if (!view.newFile && !model.LineText(model.LineCount() - 1).empty())
        facts += "   no final newline";
    if (view.readOnly) facts += "   read-only";
    if (view.left > 0)
        facts += (Utf8Display() ? "   \xc2\xab from column " : "   << from column ") +
                 std::to_string(view.left + 1);
    return facts;
}

// Whether the line takes more than `cells` cells; it looks no further.
bool RunsPast(const editor::EditorModel &model, int line, int cells) {
    const std::string_view text = model.LineText(line);
    if (static_cast<int>(text.size()) >= kCheckpointedLine) return LineCellsOf(model, line) > cells;
    int cell = 0;
    for (int pos = 0; pos < static_cast<int>(text.size());) {
        const Glyph glyph = GlyphAt(text, pos, cell);
        cell += glyph.cells;
        pos += glyph.bytes;
        if (cell > cells) return true;
    }
    return false;
}

// A line that runs on past the right edge ends in a mark there.
void DrawOverflowMark(const editor::EditorModel &model, const ViewState &view, int line, int y) {
    const int columns = TextColumns(model);
    const int lastCell = view.left + columns - 1;
    if (!RunsPast(model, line, lastCell + 1)) return;
    const int x = GutterWidth(model) + columns - 1;
    // A wide character drawn over the last cell gives way whole: written
    // into its second cell, the mark would go on to the next row.
    const int covering = PositionAtCellOnLine(model, line, lastCell, false);
    const int first = std::max(CellOnLine(model, line, covering), view.left);
    if (first < lastCell) {
        const attr_t attr = Selected(model.SelectionOn(line), covering) ? A_REVERSE : A_NORMAL;
        FillCells(y, x - (lastCell - first), lastCell - first, attr);
    }
    if (Utf8Display()) {
        mvaddstr(y, x, "\xc2\xbb");  // »
    } else {
        mvaddch(y, x, '>');
    }
    mvchgat(y, x, 1, A_BOLD, 0, nullptr);
}

// The message of the last key, else the keys. A message too long for the
// row keeps its start, where it says what happened, and ends in "...".
void DrawBottomLine(const ViewState &view) {
    if (view.message.empty()) {
        DrawText(LINES - 1, 0, kKeyHelp, COLS, A_NORMAL);
        return;
    }
    std::string_view shown = view.message;
    const bool cut = CellWidth(shown) > COLS;
    while (cut && !shown.empty() && CellWidth(shown) > COLS - 3) {
        const int last = PreviousPosition(shown, static_cast<int>(shown.size()));
        shown = shown.substr(0, static_cast<size_t>(last));
    }
    const int x = DrawText(LINES - 1, 0, shown, COLS, A_BOLD);
    if (cut) DrawText(LINES - 1, x, "...", COLS - x, A_BOLD);
}

// Line and character column; the screen column too where tabs or wide
// characters make it differ.
std::string CursorPlace(const editor::EditorModel &model) {
    const editor::TextPosition cursor = model.Cursor();
    const int character = CharOnLine(model, cursor.line, cursor.pos);
    const int cell = CellOnLine(model, cursor.line, cursor.pos);
    std::string place = std::to_string(cursor.line + 1) + ":" + std::to_string(character + 1);
    if (cell != character) place += " (screen column " + std::to_string(cell + 1) + ")";
    return place;
}

void DrawStatus(const editor::EditorModel &model, const ViewState &view) {
    std::string status = " " + view.name + (model.Modified() ? " *" : "") + "   " +
                         CursorPlace(model) + "   " + BlockName(model.CurrentBlock().kind) +
                         "   " + FileFacts(model, view);
    if (view.columnSelection) status += " (column selection on)";
    FillCells(0, 0, COLS, A_REVERSE);
    DrawText(0, 0, status, COLS, A_REVERSE);
}

void DrawLine(const editor::EditorModel &model, const ViewState &view, int line, int y) {
    const int gutter = GutterWidth(model);
    const int columns = TextColumns(model);
    const std::string number = std::to_string(line + 1);
    DrawText(y, std::max(0, gutter - 1 - static_cast<int>(number.size())), number, gutter, A_DIM);

    const std::string_view text = model.LineText(line);
    // The block as the plug-in gets it: a tab or wide character that a
    // column block covers in part is marked whole.
    const editor::LineSelection selection = model.SelectionOn(line);
    const auto fill = [&](int from, int to, attr_t attr) {
        from = std::max(from - view.left, 0);
        to = std::min(to - view.left, columns);
        if (from < to) FillCells(y, gutter + from, to - from, attr);
    };
    const int length = static_cast<int>(text.size());
    // Glyphs wholly left of the view draw nothing: start near its left edge.
    const text::CellPoint start = DrawStartOnLine(model, line, view.left);
    int cell = start.cell;
    for (int pos = start.byte; pos < length;) {
        const Glyph glyph = GlyphAt(text, pos, cell);
        const attr_t attr = Selected(selection, pos) ? A_REVERSE : A_NORMAL;
        const int shownAt = cell - view.left;
        if (shownAt >= 0 && shownAt + glyph.cells <= columns) {
            DrawGlyph(y, gutter + shownAt, text, pos, glyph, attr);
        } else if (shownAt + glyph.cells > 0 && shownAt < columns) {
            // Partly scrolled out: its cells in sight stay blank.
            fill(cell, cell + glyph.cells, attr);
        }
        cell += glyph.cells;
        pos += glyph.bytes;
        if (cell - view.left >= columns) return;
    }
    // Past the line's end: the padding of a column block beyond a short
    // line (a position past the end is a cell each), or the line break of a
    // stream block that goes on.
    if (selection.start < 0 || selection.start == selection.end) return;
    if (selection.end < 0) {
        fill(cell, cell + 1, A_REVERSE);
    } else if (selection.end > length) {
        fill(cell + std::max(0, selection.start - length), cell + selection.end - length, A_REVERSE);
    }
}

}  // namespace

int CursorCellOf(const editor::EditorModel &model, const ViewState &view) {
    if (view.cursorCell >= 0) return view.cursorCell;
    const editor::TextPosition cursor = model.Cursor();
    return CellOnLine(model, cursor.line, cursor.pos);
}

int TextRows() { return std::max(1, LINES - 2); }

int GutterWidth(const editor::EditorModel &model) {
    const int digits = static_cast<int>(std::to_string(model.LineCount()).size());
    return std::max(3, digits) + 1;
}

int TextColumns(const editor::EditorModel &model) { return std::max(1, COLS - GutterWidth(model)); }

void RevealCursor(const editor::EditorModel &model, ViewState &view) {
    const editor::TextPosition cursor = model.Cursor();
    const int rows = TextRows();
    if (cursor.line < view.top) view.top = cursor.line;
    if (cursor.line >= view.top + rows) view.top = cursor.line - rows + 1;
    view.top = std::clamp(view.top, 0, std::max(0, model.LineCount() - 1));

    const int columns = TextColumns(model);
    const int cell = CursorCellOf(model, view);
    // Sideways, jump by a quarter of the width rather than a cell at a time.
    const int jump = std::max(1, columns / 4);
    if (cell < view.left) view.left = std::max(0, cell - jump);
    if (cell >= view.left + columns) view.left = cell - columns + jump;
}

void DrawEditorScreen(const editor::EditorModel &model, const ViewState &view) {
    erase();
    DrawStatus(model, view);
    const int rows = TextRows();
    for (int row = 0; row < rows && view.top + row < model.LineCount(); ++row) {
        DrawLine(model, view, view.top + row, kFirstTextRow + row);
        DrawOverflowMark(model, view, view.top + row, kFirstTextRow + row);
    }
    if (LINES >= 3) DrawBottomLine(view);

    const editor::TextPosition cursor = model.Cursor();
    move(kFirstTextRow + cursor.line - view.top, GutterWidth(model) + CursorCellOf(model, view) - view.left);
    refresh();
}

}  // namespace quillet::app::tui
