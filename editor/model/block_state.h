#pragma once
// The marked block and how the host reports it line by line. A column block
// keeps one [start, end) for all its lines until an edit moves the columns of
// one line; from then on it holds a span per line. That array is shared
// between copies (undo snapshots) and copied only when a shared one changes.
#include <memory>
#include <vector>

#include "editor/model/editor_types.h"
#include "editor/model/text_change.h"

namespace quillet::editor {

class BlockState {
public:
    const Block &block() const { return block_; }
    // The block must already be valid for the text.
    void Set(const Block &block);
    void Clear() { Set(Block{}); }

    // Inline for the common case, a line outside the block.
    LineSelection SelectionOn(int line) const {
        if (block_.kind == BlockKind::None || line < block_.startLine || line > block_.endLine) {
            return {};
        }
        return SelectionInside(line);
    }

    // Follows a change to the text. Stream ends move as positions do. A column
    // block's columns move on the changed line; a split or join among its
    // lines drops the block, one above it moves the block.
    // Inline for the common case: an edit within one line moves nothing of a
    // block that neither starts nor ends (stream) or lies (column) on it.
    void Apply(const TextChange &change) {
        if (block_.kind == BlockKind::None) return;
        const bool inLine = change.kind == TextChange::Kind::Insert ||
                            change.kind == TextChange::Kind::Delete;
        if (inLine) {
            const bool touched = block_.kind == BlockKind::Stream
                                     ? change.line == block_.startLine || change.line == block_.endLine
                                     : change.line >= block_.startLine && change.line <= block_.endLine;
            if (!touched) return;
        }
        ApplyMoving(change);
    }

private:
    LineSelection SelectionInside(int line) const;
    void ApplyMoving(const TextChange &change);
    void ApplyToColumns(const TextChange &change);
    std::vector<LineSelection> &MutableSpans();

    Block block_;
    std::shared_ptr<std::vector<LineSelection>> spans_;
};

}  // namespace quillet::editor
