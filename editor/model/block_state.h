#pragma once
// The marked block and how the host reports it line by line. A column block
// is a rectangle of screen cells; which bytes of a line it takes depends on
// the line's text, so the model works that out (EditorModel::SelectionOn).
// Once an edit moves the columns of one of its lines, that line's byte span
// is pinned here and moves with the edits. The pinned spans are shared
// between copies (undo snapshots) and copied only when a shared one changes.
#include <memory>

#include "editor/model/editor_types.h"
#include "editor/model/pinned_spans.h"
#include "editor/model/text_change.h"

namespace quillet::editor {

class BlockState {
public:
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
    // What PinnedOn gives for a line no edit pinned.
    static constexpr LineSelection kUnpinned = PinnedSpans::kNone;
    // A column block line's byte span once an edit pinned it, else
    // kUnpinned. Inline: the walk asks for every line of a column block.
    LineSelection PinnedOn(int line) const {
        if (!spans_ || block_.kind != BlockKind::Column || line < block_.startLine ||
            line > block_.endLine) {
            return kUnpinned;
        }
        return spans_->Find(line - block_.startLine);
    }
    // Pins a column block line (inside the block) to a byte span. Inline
    // while the spans are this block state's own.
    void Pin(int line, LineSelection span) {
        if (spans_ && spans_.use_count() == 1) return spans_->Set(line - block_.startLine, span);
        PinShared(line, span);
    }

    // Follows a change to the text. Stream ends move as positions do; a
    // split or join among a column block's lines drops the block, one above
    // it moves the block. An edit within a line of a column block moves its
    // pinned span, which the model does itself (Pin).
    // Inline for the common case: an edit within one line moves nothing of a
    // stream block that neither starts nor ends on it.
    void Apply(const TextChange &change) {
        if (block_.kind == BlockKind::None) return;
        const bool inLine = change.kind == TextChange::Kind::Insert ||
                            change.kind == TextChange::Kind::Delete;
        if (inLine && (block_.kind == BlockKind::Column ||
                       (change.line != block_.startLine && change.line != block_.endLine))) {
            return;
        }
        ApplyMoving(change);
    }

private:
    void ApplyMoving(const TextChange &change);
    void ApplyToColumns(const TextChange &change);
    void PinShared(int line, LineSelection span);

    Block block_;
    std::shared_ptr<PinnedSpans> spans_;
};

}  // namespace quillet::editor
