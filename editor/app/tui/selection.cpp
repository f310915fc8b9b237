/*
 * Turns an anchor and a cursor, in either order, into a block whose start is not after its end, or
 * an empty block when nothing lies between them.
 */
#include "editor/app/tui/selection.h"

#include <algorithm>

namespace quillet::app::tui {

using editor::Block;
using editor::BlockKind;

Block StreamSelection(editor::TextPosition anchor, editor::TextPosition cursor) {
    if (anchor == cursor) return {};
    const auto [start, end] = std::minmax(anchor, cursor);
    return {BlockKind::Stream, start.line, start.pos, end.line, end.pos};
}

Block ColumnSelection(editor::TextPosition anchor, editor::TextPosition cursor) {
    // pos holds screen cells here.
    if (anchor.pos == cursor.pos) return {};
    return {BlockKind::Column, std::min(anchor.line, cursor.line), std::min(anchor.pos, cursor.pos),
            std::max(anchor.line, cursor.line), std::max(anchor.pos, cursor.pos)};
}

}  // namespace quillet::app::tui
