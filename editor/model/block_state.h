#pragma once
// The marked block and how the host reports it line by line. A column block
// is a rectangle of screen cells; which bytes of a line it takes depends on
// the line's text, so the model works that out (EditorModel::SelectionOn).
// Once an edit moves the columns of one of its lines, that line's byte span
// is pinned here and moves with the edits. The pinned spans are shared
// between copies (undo snapshots) and copied only when a shared one changes.
#include <climits>
#include <memory>
#include <optional>
#include <vector>

#include "editor/model/editor_types.h"
#include "editor/model/text_change.h"

namespace quillet::editor {

class BlockState {
public:
    // A line whose span still follows from the rectangle.
    static constexpr LineSelection kUnpinned{INT_MIN, INT_MIN};

    const Block &block() const { return block_; }
    // The block must already be valid for the text.
    void Set(const Block &block);
    void Clear() { Set(Block{}); }

    // A stream block's span on a line, in bytes. Inline for the common case,
    // a line outside the block.
    LineSelection StreamSelectionOn(int line) const {
        if (block_.kind != BlockKind::Stream || line < block_.startLine || line > block_.endLine) {
            return {};
        }
        return {line == block_.startLine ? block_.startColumn : 0,
                line == block_.endLine ? block_.endColumn : -1};
    }
    // A column block line's byte span once an edit pinned it. Inline: the
    // walk asks for every line of a column block.
    std::optional<LineSelection> PinnedOn(int line) const {
        if (!spans_ || block_.kind != BlockKind::Column || line < block_.startLine ||
            line > block_.endLine) {
            return std::nullopt;
        }
        const LineSelection span = (*spans_)[static_cast<size_t>(line - block_.startLine)];
        if (span == kUnpinned) return std::nullopt;
        return span;
    }
    // Pins a column block line (inside the block) to a byte span.
    void Pin(int line, LineSelection span);

    // Follows a change to the text. Stream ends move as positions do. A column
    // block's pinned span moves on the changed line (the model pins the line
    // first); a split or join among its lines drops the block, one above it
    // moves the block.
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
    void ApplyMoving(const TextChange &change);
    void ApplyToColumns(const TextChange &change);
    std::vector<LineSelection> &MutableSpans();

    Block block_;
    std::shared_ptr<std::vector<LineSelection>> spans_;
};

}  // namespace quillet::editor
