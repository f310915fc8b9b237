#pragma once
// The block marked by moving the cursor from an anchor: a stream block runs
// from the earlier place to the later one (end exclusive); a column block
// takes the lines between them and the screen cells between them.
#include "editor/model/editor_types.h"

namespace quillet::app::tui {

editor::Block StreamSelection(editor::TextPosition anchor, editor::TextPosition cursor);
// Places as (line, screen cell).
editor::Block ColumnSelection(editor::TextPosition anchorCell, editor::TextPosition cursorCell);

}  // namespace quillet::app::tui
