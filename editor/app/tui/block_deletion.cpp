/*
 * Deletes the marked block through the model inside one undo group. The block's bounds are read
 * and its mark cleared before any text goes; then a column block loses one span from each line,
 * while a stream block is emptied line by line and the remains joined.
 */
#include "editor/app/tui/block_deletion.h"

#include <algorithm>
#include <vector>

namespace quillet::app::tui {
namespace {

using editor::EditorModel;

int Length(const EditorModel &model, int line) {
    return static_cast<int>(model.LineText(line).size());
}

// Removes [from, to) of one line, as far as the line reaches.
void DeleteSpan(EditorModel &model, int line, int from, int to) {
    // A span may reach past a short line: of 3 bytes, [1, 5) removes two, and [4, 6) none.
    const int end = std::min(to, Length(model, line));
    if (from < end) model.DeleteText({line, from}, end - from);
}

}  // namespace

bool DeleteBlock(EditorModel &model) {
    const editor::Block block = model.CurrentBlock();
    if (block.kind == editor::BlockKind::None) return false;
    editor::ScopedUndoGroup group(model);
    if (block.kind == editor::BlockKind::Column) {
        // Each line's own bytes in the rectangle, taken before any goes.
        std::vector<editor::LineSelection> spans;
        for (int line = block.startLine; line <= block.endLine; ++line) {
            spans.push_back(model.SelectionOn(line));
        }
        // The spans come from the model's marked block, so it can be cleared only once they are
        // all collected.
        model.ClearBlock();
        for (int line = block.startLine; line <= block.endLine; ++line) {
            const editor::LineSelection &span = spans[static_cast<size_t>(line - block.startLine)];
            DeleteSpan(model, line, span.start, span.end);
        }
        model.SetCursor({block.startLine, spans.front().start});
        return true;
    }
    model.ClearBlock();
    // A block may end below the last line; the last line is then taken to its full length.
    const int lastLine = std::min(block.endLine, model.LineCount() - 1);
    if (block.startLine == lastLine) {
        DeleteSpan(model, lastLine, block.startColumn,
                   block.endLine == lastLine ? block.endColumn : Length(model, lastLine));
    } else {
        // Empty the lines' parts in the block, then join what is left.
        DeleteSpan(model, block.startLine, block.startColumn, Length(model, block.startLine));
        // Lines are emptied here and not removed, so the line numbers still hold for the steps
        // that follow.
        for (int line = block.startLine + 1; line < lastLine; ++line) {
            DeleteSpan(model, line, 0, Length(model, line));
        }
        DeleteSpan(model, lastLine, 0,
                   block.endLine == lastLine ? block.endColumn : Length(model, lastLine));
        for (int line = block.startLine; line < lastLine; ++line) model.JoinLines(block.startLine);
    }
    model.SetCursor({block.startLine, block.startColumn});
    return true;
}

}  // namespace quillet::app::tui
