/*
 * Applies each edit to a plain vector of lines and carries the cursor, the marked block and the
 * history along with it. An edit checks its arguments, opens a group, lets the cursor and block
 * move while the lines still hold their old text, and only then changes the lines. The outermost
 * group copies the whole state when it opens and, if something changed, its end turns that copy
 * into an undo step or lets the change melt into the step before. Undo and redo exchange whole
 * states between two stacks, and a version number travels with each state to tell whether it is
 * the saved one.
 */
#include "fuzz/model_reference.h"

#include <algorithm>
#include <utility>

#include "fuzz/reference_cells.h"

namespace quillet::fuzz {
namespace {

using editor::Block;
using editor::BlockKind;
using editor::LineEnding;
using editor::LineSelection;
using editor::TextPosition;
using Edit = ModelReference::Edit;

// A byte offset on the edited line after an insertion or deletion.
int MovedOnLine(int pos, const Edit &edit) {
    // A position exactly at the insertion point moves: with 3 bytes put in at 5, position 5
    // becomes 8 and 4 stays.
    if (edit.kind == Edit::Kind::Insert) return pos >= edit.pos ? pos + edit.count : pos;
    if (pos <= edit.pos) return pos;
    // Positions inside the deleted bytes fall back to its start: deleting 4 at 2 takes 3 to 2 and
    // 7 to 3.
    return std::max(edit.pos, pos - edit.count);
}

TextPosition Moved(TextPosition at, const Edit &edit) {
    switch (edit.kind) {
    case Edit::Kind::Insert:
    case Edit::Kind::Delete:
        if (at.line == edit.line) at.pos = MovedOnLine(at.pos, edit);
        break;
    case Edit::Kind::Split:
        if (at.line == edit.line && at.pos >= edit.pos) {
            at = {edit.line + 1, at.pos - edit.pos};
        } else if (at.line > edit.line) {
            ++at.line;
        }
        break;
    case Edit::Kind::Join:
        if (at.line == edit.line) {
            // A position may stand past the end of its line; without the limit it would land
            // inside the text that is joined on.
            at.pos = std::min(at.pos, edit.pos);
        } else if (at.line == edit.line + 1) {
            at = {edit.line, edit.pos + at.pos};
        } else if (at.line > edit.line + 1) {
            --at.line;
        }
        break;
    }
    return at;
}

}  // namespace

ModelReference::ModelReference(std::string_view text) {
    size_t crlf = 0;
    for (;;) {
        const size_t lf = text.find('\n');
        // The text after the last line feed is always a line, even when empty, so there is at
        // least one line and "a\n" gives two.
        if (lf == std::string_view::npos) {
            state_.lines.push_back({std::string(text), LineEnding::None});
            break;
        }
        std::string_view content = text.substr(0, lf);
        LineEnding ending = LineEnding::Lf;
        if (!content.empty() && content.back() == '\r') {
            content.remove_suffix(1);
            ending = LineEnding::CrLf;
            ++crlf;
        }
        state_.lines.push_back({std::string(content), ending});
        text.remove_prefix(lf + 1);
    }
    // One less than the number of lines is the number of line feeds. A tie goes to Lf: one CrLf
    // out of two breaks compares 2 > 2.
    dominant_ = crlf * 2 > state_.lines.size() - 1 ? LineEnding::CrLf : LineEnding::Lf;
}

bool ModelReference::SetCursor(TextPosition at) {
    // The column has no upper limit, so the cursor may stand beyond the text of its line.
    if (at.line < 0 || at.line >= LineCount() || at.pos < 0) return false;
    state_.cursor = at;
    return true;
}

bool ModelReference::SetTabSize(int cells) {
    if (cells < 1 || cells > text::kMaxTabSize) return false;
    // The tab size is not part of the state, so undo and redo leave it alone.
    tabSize_ = cells;
    return true;
}

bool ModelReference::SetBlock(const Block &b) {
    if (b.kind != BlockKind::None) {
        if (b.startColumn < 0 || b.endColumn < 0 || b.startLine < 0 || b.startLine >= LineCount()) {
            return false;
        }
        if (b.kind == BlockKind::Stream) {
            // A stream block may end at column 0 of the line after the last one, but nowhere else
            // beyond the text.
            const bool endOnText = b.endLine < LineCount() || (b.endLine == LineCount() && b.endColumn == 0);
            const bool inOrder = b.startLine < b.endLine ||
                                 (b.startLine == b.endLine && b.startColumn <= b.endColumn);
            if (!endOnText || !inOrder) return false;
        } else if (b.endLine < b.startLine || b.endLine >= LineCount() || b.endColumn <= b.startColumn) {
            return false;
        }
    }
    state_.block = b.kind == BlockKind::None ? Block{} : b;
    // Pinned spans belong to the block they were taken from and must not outlive it.
    state_.pinned.clear();
    return true;
}

void ModelReference::ClearBlock() {
    state_.block = Block{};
    state_.pinned.clear();
}

LineSelection ModelReference::SelectionOn(int line) const {
    const Block &b = state_.block;
    if (b.kind == BlockKind::None || line < b.startLine || line > b.endLine) return {};
    if (b.kind == BlockKind::Stream) {
        // A block from {1, 3} to {3, 2} gives {3, -1}, {0, -1} and {0, 2} on its three lines.
        return {line == b.startLine ? b.startColumn : 0, line == b.endLine ? b.endColumn : -1};
    }
    // A pin comes before the cells, because after an edit the same cells may cover other bytes.
    if (const auto pin = state_.pinned.find(line); pin != state_.pinned.end()) return pin->second;
    return BytesInCells(state_.lines[static_cast<size_t>(line)].text, b.startColumn, b.endColumn, tabSize_);
}

void ModelReference::BeginGroup() {
    if (depth_++ > 0) return;
    before_ = {state_, version_};
    changed_ = false;
    joinThis_ = false;
}

void ModelReference::EndGroup() {
    // Only the outermost end goes on, and an end without a begin does nothing.
    if (depth_ == 0 || --depth_ > 0) return;
    // Asked for and not used, a join lapses here.
    joinNext_ = false;
    if (!changed_) return;
    redo_.clear();
    // The top of the undo stack already holds the state before the earlier group, so one undo
    // takes back both.
    if (joinThis_) return;
    undo_.push_back(before_);
    // Numbers are not reused: save at 2, undo to 1, and a new edit gets 3, so it can't pass for
    // the saved state.
    version_ = nextVersion_++;
}

// The first change of a group decides whether it goes on the last step:
// only when asked for, and never across the save.
void ModelReference::Changed() {
    if (changed_) return;
    changed_ = true;
    joinThis_ = joinNext_ && !undo_.empty() && version_ != savedVersion_;
    joinNext_ = false;
}

void ModelReference::Follow(const Edit &edit) {
    ++editCount_;
    Changed();
    state_.cursor = Moved(state_.cursor, edit);
    Block &b = state_.block;
    if (b.kind == BlockKind::Stream) {
        // Both ends move as the cursor does, so text inserted right at the start stays outside the
        // block and text inserted right at the end falls inside.
        const TextPosition start = Moved({b.startLine, b.startColumn}, edit);
        const TextPosition end = Moved({b.endLine, b.endColumn}, edit);
        b = {BlockKind::Stream, start.line, start.pos, end.line, end.pos};
    } else if (b.kind == BlockKind::Column) {
        FollowInColumns(edit);
    }
}

// A line of a column block keeps the bytes it held when first edited, and
// they move with the edits on it; lines added or removed inside the block
// drop it, above it move it.
void ModelReference::FollowInColumns(const Edit &edit) {
    const Block &b = state_.block;
    switch (edit.kind) {
    case Edit::Kind::Insert:
    case Edit::Kind::Delete:
        if (edit.line >= b.startLine && edit.line <= b.endLine) {
            // This has to read the line before its text changes. If the line is pinned already,
            // the earlier pin comes back and is moved further.
            const LineSelection span = SelectionOn(edit.line);
            state_.pinned[edit.line] = {MovedOnLine(span.start, edit), MovedOnLine(span.end, edit)};
        }
        break;
    case Edit::Kind::Split:
        if (edit.line < b.startLine) {
            ShiftColumnBlock(1);
        } else if (edit.line <= b.endLine) {
            ClearBlock();
        }
        break;
    case Edit::Kind::Join:
        // The line below `line` goes.
        if (edit.line + 1 < b.startLine) {
            ShiftColumnBlock(-1);
        } else if (edit.line <= b.endLine) {
            ClearBlock();
        }
        break;
    }
}

void ModelReference::ShiftColumnBlock(int by) {
    state_.block.startLine += by;
    state_.block.endLine += by;
    std::map<int, LineSelection> shifted;
    for (const auto &[line, span] : state_.pinned) shifted[line + by] = span;
    state_.pinned = std::move(shifted);
}

bool ModelReference::Insert(TextPosition at, std::string_view text) {
    if (at.line < 0 || at.line >= LineCount() || at.pos < 0) return false;
    if (text.find_first_of("\r\n") != std::string_view::npos) return false;
    // Succeeds without opening a group, so there is no undo step and the redo steps survive.
    if (text.empty()) return true;
    Group group(*this);
    Follow({Edit::Kind::Insert, at.line, at.pos, static_cast<int>(text.size())});
    std::string &line = state_.lines[static_cast<size_t>(at.line)].text;
    // Inserting past the end fills the gap with spaces: "x" at 4 in "ab" gives "ab  x".
    if (line.size() < static_cast<size_t>(at.pos)) line.resize(static_cast<size_t>(at.pos), ' ');
    line.insert(static_cast<size_t>(at.pos), text);
    return true;
}

bool ModelReference::Delete(TextPosition at, int count) {
    if (at.line < 0 || at.line >= LineCount() || at.pos < 0 || count < 0) return false;
    std::string &line = state_.lines[static_cast<size_t>(at.line)].text;
    if (static_cast<size_t>(at.pos) + static_cast<size_t>(count) > line.size()) return false;
    if (count == 0) return true;
    Group group(*this);
    Follow({Edit::Kind::Delete, at.line, at.pos, count});
    line.erase(static_cast<size_t>(at.pos), static_cast<size_t>(count));
    return true;
}

bool ModelReference::Split(TextPosition at) {
    if (at.line < 0 || at.line >= LineCount()) return false;
    RefLine &line = state_.lines[static_cast<size_t>(at.line)];
    if (at.pos < 0 || static_cast<size_t>(at.pos) > line.text.size()) return false;
    Group group(*this);
    Follow({Edit::Kind::Split, at.line, at.pos});
    // The second half keeps the old ending, so a last line without one stays that way, and the
    // first half gets the dominant ending.
    RefLine rest{line.text.substr(static_cast<size_t>(at.pos)), line.ending};
    line.text.resize(static_cast<size_t>(at.pos));
    line.ending = dominant_;
    // The insertion may move the vector's storage, so `line` must not be used after it.
    state_.lines.insert(state_.lines.begin() + at.line + 1, rest);
    return true;
}

bool ModelReference::Join(int line) {
    if (line < 0 || line + 1 >= LineCount()) return false;
    Group group(*this);
    RefLine &first = state_.lines[static_cast<size_t>(line)];
    // The first line's length has to be taken before the second is appended, as it is where the
    // second line's positions are moved to.
    Follow({Edit::Kind::Join, line, static_cast<int>(first.text.size())});
    const RefLine second = state_.lines[static_cast<size_t>(line) + 1];
    first.text += second.text;
    // The first line's own break is what the join removes, so the second line's ending takes its
    // place.
    first.ending = second.ending;
    state_.lines.erase(state_.lines.begin() + line + 1);
    return true;
}

bool ModelReference::Step(std::vector<Snapshot> &from, std::vector<Snapshot> &to) {
    // Refused inside a group, whose starting copy would otherwise be pushed after the history had
    // moved.
    if (from.empty() || depth_ > 0) return false;
    // The current state goes to the other stack with its version, so stepping back to the saved
    // version makes the model unmodified again.
    to.push_back({state_, version_});
    state_ = from.back().state;
    version_ = from.back().version;
    from.pop_back();
    return true;
}

}  // namespace quillet::fuzz
