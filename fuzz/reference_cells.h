#pragma once
// Which bytes of a line a rectangle of screen cells takes, worked out the
// long way: the line cut into characters, each character with the marks of
// no width after it, each such cluster drawn from the cell where the one
// before ended. Widths of single code points come from the editor's table.
#include <string_view>

#include "editor/model/editor_types.h"

namespace quillet::fuzz {

// The bytes of every cluster that has a cell in [left, right) (left <
// right; a cluster of no cells counts as one), the line taken as padded with
// spaces past its end: a position past the end is the line's length plus
// the cells beyond it.
editor::LineSelection BytesInCells(std::string_view line, int left, int right, int tabSize);

}  // namespace quillet::fuzz
