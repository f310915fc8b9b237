/*
 * Carries a position across one edit. Insert and Delete shift only the column, through MapColumn,
 * and only on the edited line; Split and Join can change the line number too.
 */
#include "editor/model/text_change.h"

#include <algorithm>
#include <climits>

namespace quillet::editor {
namespace {

// Added in 64 bits, so a column near INT_MAX stops there instead of overflowing.
int SaturatingAdd(int a, int b) {
    return static_cast<int>(std::min<int64_t>(int64_t{a} + b, INT_MAX));
}

}  // namespace

TextPosition MapPosition(TextPosition position, const TextChange &change) {
    switch (change.kind) {
    case TextChange::Kind::Insert:
    case TextChange::Kind::Delete:
        if (position.line == change.line) position.pos = MapColumn(position.pos, change);
        break;
    case TextChange::Kind::Split:
        if (position.line == change.line && position.pos >= change.pos) {
            position = {change.line + 1, position.pos - change.pos};
        } else if (position.line > change.line) {
            ++position.line;
        }
        break;
    case TextChange::Kind::Join:
        if (position.line == change.line) {
            position.pos = std::min(position.pos, change.pos);
        } else if (position.line == change.line + 1) {
            position = {change.line, SaturatingAdd(change.pos, position.pos)};
        } else if (position.line > change.line + 1) {
            --position.line;
        }
        break;
    }
    return position;
}

}  // namespace quillet::editor
