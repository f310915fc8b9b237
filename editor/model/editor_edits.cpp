// Edits and undo of the editor model. Each edit first gets everything that
// can fail (storage, room in the journal and line table), then changes state.
#include <algorithm>
#include <climits>
#include <cstring>

#include "editor/model/editor_model.h"
#include "editor/model/vector_room.h"

namespace quillet::editor {
namespace {

bool HasLineBreak(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char ch) { return ch == '\n' || ch == '\r'; });
}

}  // namespace

void EditorModel::BeginUndoGroup() {
    journal_.BeginGroup([this] { return CurrentState(); });
}

void EditorModel::ApplyChange(const TextChange &change) {
    // An edit within one line moves only a cursor on that line.
    const bool inLine = change.kind == TextChange::Kind::Insert || change.kind == TextChange::Kind::Delete;
    // A column block's line keeps the bytes it covered before the edit (the
    // text has not changed yet), so an insertion at its edge moves the edge.
    const Block &block = block_.block();
    if (inLine && block.kind == BlockKind::Column && change.line >= block.startLine &&
        change.line <= block.endLine && !block_.PinnedOn(change.line)) {
        block_.Pin(change.line, ColumnSelectionOn(change.line));
    }
    block_.Apply(change);
    ++editCount_;
    if (!inLine) {
        cursor_ = MapPosition(cursor_, change);
    } else if (cursor_.line == change.line) {
        cursor_.pos = MapColumn(cursor_.pos, change);
    }
}

bool EditorModel::InsertText(TextPosition at, std::string_view text) {
    if (at.line < 0 || at.line >= LineCount() || at.pos < 0 || HasLineBreak(text)) return false;
    if (text.empty()) return true;
    const LineRecord old = lines_[static_cast<size_t>(at.line)];
    const size_t kept = static_cast<size_t>(std::min(at.pos, old.length));
    const size_t padding = static_cast<size_t>(at.pos) - kept;
    const int64_t length = int64_t{old.length} + static_cast<int64_t>(padding) +
                           static_cast<int64_t>(text.size());
    if (length > INT_MAX) return false;

    // Most insertions are at the start or end of a line and need no padding:
    // the empty copies are skipped.
    char *piece = arena_.Allocate(static_cast<size_t>(length));
    char *out = piece;
    if (kept != 0) out = static_cast<char *>(std::memcpy(out, old.data, kept)) + kept;
    if (padding != 0) out = static_cast<char *>(std::memset(out, ' ', padding)) + padding;
    out = static_cast<char *>(std::memcpy(out, text.data(), text.size())) + text.size();
    const size_t tail = static_cast<size_t>(old.length) - kept;
    if (tail != 0) std::memcpy(out, old.data + kept, tail);

    ScopedUndoGroup group(*this);
    journal_.Reserve(1);
    journal_.Record({UndoStep::Kind::RestoreLine, at.line, old});
    ApplyChange({TextChange::Kind::Insert, at.line, at.pos, static_cast<int>(text.size())});
    lines_[static_cast<size_t>(at.line)] = {piece, static_cast<int32_t>(length), old.ending, false};
    // Padding is spaces: the line's kind follows from the old one and the
    // text's, with no new scan.
    if (knownKind_.line == at.line && knownKind_.data == old.data && knownKind_.length == old.length) {
        knownKind_ = {at.line, piece, static_cast<int32_t>(length),
                      text::Combined(knownKind_.kind, text::ClassifyLine(text))};
    }
    return true;
}

bool EditorModel::DeleteText(TextPosition at, int count) {
    if (at.line < 0 || at.line >= LineCount() || at.pos < 0 || count < 0) return false;
    const LineRecord old = lines_[static_cast<size_t>(at.line)];
    if (int64_t{at.pos} + count > old.length) return false;
    if (count == 0) return true;

    // Cutting a line's head or tail keeps its characters where they are.
    LineRecord updated = old;
    updated.length = old.length - count;
    if (at.pos == 0) {
        updated.data = old.data + count;
    } else if (at.pos + count < old.length) {
        char *piece = arena_.Allocate(static_cast<size_t>(updated.length));
        std::memcpy(piece, old.data, static_cast<size_t>(at.pos));
        std::memcpy(piece + at.pos, old.data + at.pos + count,
                    static_cast<size_t>(updated.length - at.pos));
        updated.data = piece;
        updated.inSource = false;
    }

    ScopedUndoGroup group(*this);
    journal_.Reserve(1);
    journal_.Record({UndoStep::Kind::RestoreLine, at.line, old});
    ApplyChange({TextChange::Kind::Delete, at.line, at.pos, count});
    lines_[static_cast<size_t>(at.line)] = updated;
    return true;
}

bool EditorModel::SplitLine(TextPosition at) {
    if (at.line < 0 || at.line >= LineCount() || LineCount() == INT_MAX) return false;
    const LineRecord old = lines_[static_cast<size_t>(at.line)];
    if (at.pos < 0 || at.pos > old.length) return false;

    ReserveRoom(lines_, 1);
    ScopedUndoGroup group(*this);
    journal_.Reserve(2);
    journal_.Record({UndoStep::Kind::RestoreLine, at.line, old});
    journal_.Record({UndoStep::Kind::RemoveLine, at.line + 1, {}});
    ApplyChange({TextChange::Kind::Split, at.line, at.pos});
    const auto index = static_cast<size_t>(at.line);
    lines_[index] = {old.data, at.pos, dominantEnding_, old.inSource};
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index) + 1,
                  {old.data + at.pos, old.length - at.pos, old.ending, old.inSource});
    return true;
}

bool EditorModel::JoinLines(int line) {
    if (line < 0 || line + 1 >= LineCount()) return false;
    const auto index = static_cast<size_t>(line);
    const LineRecord first = lines_[index];
    const LineRecord second = lines_[index + 1];
    const int64_t length = int64_t{first.length} + second.length;
    if (length > INT_MAX) return false;

    // Every stored text ends in a NUL no line covers, so a line that starts
    // right where the first ends lies in the same storage: no copy needed.
    LineRecord joined{first.data, static_cast<int32_t>(length), second.ending, first.inSource};
    if (first.data + first.length != second.data) {
        char *piece = arena_.Allocate(static_cast<size_t>(length));
        std::memcpy(piece, first.data, static_cast<size_t>(first.length));
        std::memcpy(piece + first.length, second.data, static_cast<size_t>(second.length));
        joined.data = piece;
        joined.inSource = false;
    }

    ScopedUndoGroup group(*this);
    journal_.Reserve(2);
    journal_.Record({UndoStep::Kind::RestoreLine, line, first});
    journal_.Record({UndoStep::Kind::ReinsertLine, line + 1, second});
    ApplyChange({TextChange::Kind::Join, line, first.length});
    lines_[index] = joined;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index) + 1);
    return true;
}

bool EditorModel::Replay(bool redo) {
    if (!journal_.CanReplay(redo)) return false;
    const std::span<const UndoStep> steps = journal_.LastGroupSteps(redo);
    const auto reinserted = std::count_if(steps.begin(), steps.end(), [](const UndoStep &step) {
        return step.kind == UndoStep::Kind::ReinsertLine;
    });
    ReserveRoom(lines_, static_cast<size_t>(reinserted));
    journal_.ReserveInverse(redo, steps.size());
    journal_.BeginInverse(redo, CurrentState());
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        journal_.AddInverse(redo, InverseOf(*step));
        Revert(*step);
    }
    const EditorState &before = journal_.LastGroupState(redo);
    cursor_ = before.cursor;
    block_ = before.block;
    journal_.DropLastGroup(redo);
    return true;
}

// The step that reverts what reverting `step` is about to do.
UndoStep EditorModel::InverseOf(const UndoStep &step) const {
    using Kind = UndoStep::Kind;
    // A line to reinsert may go past the last one: only the others are read.
    if (step.kind == Kind::ReinsertLine) return {Kind::RemoveLine, step.line, {}};
    const LineRecord &now = lines_[static_cast<size_t>(step.line)];
    return {step.kind == Kind::RestoreLine ? Kind::RestoreLine : Kind::ReinsertLine, step.line, now};
}

void EditorModel::Revert(const UndoStep &step) {
    const auto at = lines_.begin() + step.line;
    switch (step.kind) {
    case UndoStep::Kind::RestoreLine: *at = step.record; break;
    case UndoStep::Kind::RemoveLine: lines_.erase(at); break;
    case UndoStep::Kind::ReinsertLine: lines_.insert(at, step.record); break;
    }
}

}  // namespace quillet::editor
