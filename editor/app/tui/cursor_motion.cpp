/*
 * Works out where a key leads without moving anything: the model is const and the caller gets the
 * target back, with a flag that is true for vertical moves and for keys not handled here.
 * MoveCursor deals in byte positions, MoveCorner in screen cells; the latter borrows the former's
 * line logic and converts or drops its position.
 */
#include "editor/app/tui/cursor_motion.h"

#include <algorithm>

#include "editor/app/tui/glyphs.h"
#include "editor/app/tui/line_cells.h"

namespace quillet::app::tui {
namespace {

using editor::TextPosition;

int Length(const editor::EditorModel &model, int line) {
    return static_cast<int>(model.LineText(line).size());
}

// First position after the line's indentation.
int IndentEnd(std::string_view text) {
    // A line of blanks alone is all indentation.
    const size_t first = text.find_first_not_of(" \t");
    return static_cast<int>(first == std::string_view::npos ? text.size() : first);
}

TextPosition Vertical(const editor::EditorModel &model, int line, int goalCell, bool pastEnd) {
    line = std::clamp(line, 0, model.LineCount() - 1);
    return {line, PositionAtCellOnLine(model, line, goalCell, pastEnd)};
}

}  // namespace

Motion MoveCursor(const editor::EditorModel &model, const Key &key, int goalCell, int page,
                  bool pastEnd) {
    TextPosition at = model.Cursor();
    const std::string_view text = model.LineText(at.line);
    const int length = static_cast<int>(text.size());
    const int lastLine = model.LineCount() - 1;
    // Without pastEnd, a cursor beyond the line's end is treated as standing at it.
    if (!pastEnd) at.pos = std::min(at.pos, length);

    switch (key.code) {
    case KeyCode::Left:
        if (at.pos > 0) return {{at.line, PreviousPositionOnLine(model, at.line, at.pos)}, false};
        // With pastEnd lines do not run into each other: Left stops at the line's start, and Right
        // goes on past its end.
        if (at.line > 0 && !pastEnd) return {{at.line - 1, Length(model, at.line - 1)}, false};
        return {at, false};
    case KeyCode::Right:
        if (at.pos < length || pastEnd) return {{at.line, NextPosition(text, at.pos)}, false};
        if (at.line < lastLine) return {{at.line + 1, 0}, false};
        return {at, false};
    case KeyCode::Up: return {Vertical(model, at.line - 1, goalCell, pastEnd), true};
    case KeyCode::Down: return {Vertical(model, at.line + 1, goalCell, pastEnd), true};
    case KeyCode::PageUp: return {Vertical(model, at.line - page, goalCell, pastEnd), true};
    case KeyCode::PageDown: return {Vertical(model, at.line + page, goalCell, pastEnd), true};
    // Repeated presses alternate: with 4 blanks in front, position 9 goes to 4, then 0, then 4
    // again.
    case KeyCode::Home:
        if (key.control) return {{0, 0}, false};
        // First to the indentation's end, then to the line's start.
        return {{at.line, at.pos == IndentEnd(text) ? 0 : IndentEnd(text)}, false};
    case KeyCode::End:
        if (key.control) return {{lastLine, Length(model, lastLine)}, false};
        return {{at.line, length}, false};
    default: return {at, true};
    }
}

// Apart from Left and Right, the move starts from the model's cursor, so the cursor must stand on
// the corner's line.
TextPosition MoveCorner(const editor::EditorModel &model, const Key &key, TextPosition corner,
                        int page) {
    switch (key.code) {
    case KeyCode::Left: return {corner.line, std::max(0, corner.pos - 1)};
    case KeyCode::Right: return {corner.line, corner.pos + 1};
    case KeyCode::Up:
    case KeyCode::Down:
    case KeyCode::PageUp:
    case KeyCode::PageDown:
        // Only the line is used: the position found there is fitted to that line's characters and
        // could shift the corner's column.
        return {MoveCursor(model, key, corner.pos, page, true).to.line, corner.pos};
    default: {
        const TextPosition to = MoveCursor(model, key, corner.pos, page, true).to;
        // The target is a byte position and must become a cell again.
        return {to.line, CellOnLine(model, to.line, to.pos)};
    }
    }
}

}  // namespace quillet::app::tui
