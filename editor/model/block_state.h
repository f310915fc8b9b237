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

    LineSelection SelectionOn(int line) const;

    // Follows a change to the text. Stream ends move as positions do. A column
    // block's columns move on the changed line; a split or join among its
    // lines drops the block, one above it moves the block.
    void Apply(const TextChange &change);

private:
    void ApplyToColumns(const TextChange &change);
    std::vector<LineSelection> &MutableSpans();

    Block block_;
    std::shared_ptr<std::vector<LineSelection>> spans_;
};

}  // namespace quillet::editor
