#pragma once
// One change to the text and how it moves positions that follow it: the
// cursor, the stream block's ends, a column block's columns.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "editor/model/editor_types.h"

namespace quillet::editor {

struct TextChange {
    enum class Kind : uint8_t {
        Insert,  // `count` characters went in at (line, pos)
        Delete,  // `count` characters from (line, pos) were removed
        Split,   // the line was broken at (line, pos)
        Join,    // the line and the next became one; pos = the line's old length
    };
    Kind kind;
    int line;
    int pos;
    int count = 0;
};

// A column on the changed line after an Insert or Delete: columns at or after
// an insertion point move right by the inserted length; columns in a deleted
// range go to its start, those after it move left.
// Inline: every insertion maps the cursor's and the block's columns.
inline int MapColumn(int column, const TextChange &change) {
    if (change.kind == TextChange::Kind::Insert) {
        if (column < change.pos) return column;
        return static_cast<int>(std::min<int64_t>(int64_t{column} + change.count, INT_MAX));
    }
    if (change.kind == TextChange::Kind::Delete) {
        if (column - change.pos >= change.count) return column - change.count;
        return std::min(column, change.pos);
    }
    return column;
}

// Any position after any change. A split moves positions at or after the
// break to the start of the new line; a join moves the next line's positions
// onto the joined line (positions past the first line's end go to the join).
TextPosition MapPosition(TextPosition position, const TextChange &change);

}  // namespace quillet::editor
