/*
 * Converts between bytes, characters and cells on one line without walking a long line from its
 * start each time. Short lines go straight to the plain functions; for a long one, each call
 * fetches checkpoints from a small cache and walks on from one of them. The cache is shared by all
 * callers and takes no lock, so calls must stay on one thread.
 */
#include "editor/app/tui/line_cells.h"

#include <array>
#include <cstdint>

#include "editor/app/tui/glyphs.h"
#include "editor/text/cell_checkpoints.h"
#include "editor/text/utf8_chars.h"

namespace quillet::app::tui {
namespace {

// A line's checkpoints, with what tells they still fit it: the model, its
// text generation, the line and its bytes, and the tab size.
struct Slot {
    const editor::EditorModel *model = nullptr;
    uint64_t generation = 0;
    // No real line has this number, so an unfilled slot does not match.
    int line = -1;
    const char *data = nullptr;
    size_t size = 0;
    int tabSize = 0;
    // The value of the use counter at the last hit or build; 0 means never filled.
    uint64_t used = 0;
    text::CellCheckpoints checkpoints;
};

// Room for four long lines at once; a fifth takes the place of the one unused for longest.
std::array<Slot, 4> slots;
uint64_t uses = 0;

// The checkpoints of a long line, built when missing; null for a short one.
const text::CellCheckpoints *CheckpointsOf(const editor::EditorModel &model, int line,
                                           std::string_view text) {
    if (static_cast<int64_t>(text.size()) < kCheckpointedLine) return nullptr;
    Slot *oldest = &slots[0];
    for (Slot &slot : slots) {
        // Every part has to agree, since checkpoints for other text or another tab size would give
        // wrong cells.
        if (slot.model == &model && slot.generation == model.TextGeneration() && slot.line == line &&
            slot.data == text.data() && slot.size == text.size() && slot.tabSize == TabSize()) {
            slot.used = ++uses;
            return &slot.checkpoints;
        }
        // With used at 5, 2, 7 and 3, the second slot is given up. Unfilled slots hold 0 and so go
        // first.
        if (slot.used < oldest->used) oldest = &slot;
    }
    oldest->checkpoints.Build(text, TabSize());
    oldest->model = &model;
    oldest->generation = model.TextGeneration();
    oldest->line = line;
    oldest->data = text.data();
    oldest->size = text.size();
    oldest->tabSize = TabSize();
    oldest->used = ++uses;
    // Good only until a later call rebuilds this slot, so callers use it at once and do not keep
    // it.
    return &oldest->checkpoints;
}

}  // namespace

int CellOnLine(const editor::EditorModel &model, int line, int pos) {
    const std::string_view text = model.LineText(line);
    const text::CellCheckpoints *checkpoints = CheckpointsOf(model, line, text);
    if (!checkpoints) return CellOf(text, pos);
    return text::CellOfByteFrom(text, pos, TabSize(), checkpoints->AtByte(pos).point);
}

int PositionAtCellOnLine(const editor::EditorModel &model, int line, int cell, bool pastEnd) {
    const std::string_view text = model.LineText(line);
    const text::CellCheckpoints *checkpoints = CheckpointsOf(model, line, text);
    if (!checkpoints) return PositionAtCell(text, cell, pastEnd);
    return text::ByteCoveringCellFrom(text, cell, TabSize(), pastEnd, checkpoints->AtCell(cell).point);
}

int PreviousPositionOnLine(const editor::EditorModel &model, int line, int pos) {
    const std::string_view text = model.LineText(line);
    const text::CellCheckpoints *checkpoints = CheckpointsOf(model, line, text);
    // Past the line's end a step back is one position, which needs no checkpoint.
    if (!checkpoints || pos > static_cast<int>(text.size())) return PreviousPosition(text, pos);
    // Asks for pos - 1, not pos: a checkpoint exactly at pos would leave no cluster before it to
    // step back to.
    return text::PreviousClusterFrom(text, pos, checkpoints->AtByte(pos - 1).point.byte);
}

int CharOnLine(const editor::EditorModel &model, int line, int pos) {
    const std::string_view text = model.LineText(line);
    const text::CellCheckpoints *checkpoints = CheckpointsOf(model, line, text);
    if (!checkpoints) return text::CharOfByte(text, pos);
    const text::CellCheckpoint from = checkpoints->AtByte(pos);
    const auto start = static_cast<size_t>(from.point.byte);
    // Counts only from the checkpoint on. With one at byte 4000 that has 3900 characters before
    // it, and pos 4010 after ten ASCII bytes, the result is 3900 + 10 = 3910.
    return from.chars + text::CharOfByte(text.substr(start), pos - from.point.byte);
}

int LineCellsOf(const editor::EditorModel &model, int line) {
    const std::string_view text = model.LineText(line);
    const text::CellCheckpoints *checkpoints = CheckpointsOf(model, line, text);
    return checkpoints ? checkpoints->LineCells() : CellWidth(text);
}

text::CellPoint DrawStartOnLine(const editor::EditorModel &model, int line, int cell) {
    const std::string_view text = model.LineText(line);
    const text::CellCheckpoints *checkpoints = CheckpointsOf(model, line, text);
    // A short line gets the default point, without any search for the cell.
    return checkpoints ? checkpoints->AtCell(cell).point : text::CellPoint{};
}

}  // namespace quillet::app::tui
