#include "editor/model/block_state.h"

namespace quillet::editor {

void BlockState::Set(const Block &block) {
    block_ = block;
    spans_.reset();
}

void BlockState::PinShared(int line, LineSelection span) {
    // The spans are shared with a copy kept for undo, or not made yet.
    spans_ = spans_ ? std::make_shared<PinnedSpans>(*spans_) : std::make_shared<PinnedSpans>();
    spans_->Set(line - block_.startLine, span);
}

void BlockState::ApplyMoving(const TextChange &change) {
    if (block_.kind == BlockKind::Stream) {
        const TextPosition start =
            MapPosition({block_.startLine, block_.startColumn}, change);
        const TextPosition end = MapPosition({block_.endLine, block_.endColumn}, change);
        block_.startLine = start.line;
        block_.startColumn = start.pos;
        block_.endLine = end.line;
        block_.endColumn = end.pos;
    } else if (block_.kind == BlockKind::Column) {
        ApplyToColumns(change);
    }
}

void BlockState::ApplyToColumns(const TextChange &change) {
    switch (change.kind) {
    case TextChange::Kind::Insert:
    case TextChange::Kind::Delete: return;  // the model moves the pinned span
    case TextChange::Kind::Split:
    case TextChange::Kind::Join: {
        // A join removes the line below `line`; a split adds one below it.
        const int firstMoved = change.line + (change.kind == TextChange::Kind::Join ? 2 : 1);
        if (firstMoved <= block_.startLine) {
            const int shift = change.kind == TextChange::Kind::Join ? -1 : 1;
            block_.startLine += shift;
            block_.endLine += shift;
        } else if (change.line <= block_.endLine) {
            Clear();
        }
        return;
    }
    }
}

}  // namespace quillet::editor
