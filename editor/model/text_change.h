#pragma once
// One change to the text and how it moves positions that follow it: the
// cursor, the stream block's ends, a column block's columns.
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
int MapColumn(int column, const TextChange &change);

// Any position after any change. A split moves positions at or after the
// break to the start of the new line; a join moves the next line's positions
// onto the joined line (positions past the first line's end go to the join).
TextPosition MapPosition(TextPosition position, const TextChange &change);

}  // namespace quillet::editor
