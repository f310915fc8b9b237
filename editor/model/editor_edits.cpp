// Edits, undo and redo of the editor model. An edit works out the line's
// new segment first (everything that can fail), then replaces the old one.
#include <algorithm>
#include <array>
#include <climits>

#include "editor/model/editor_model.h"
#include "editor/model/vector_room.h"

namespace quillet::editor {
namespace {

// One pass, no library call per character: markers are a few bytes.
bool HasLineBreak(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; });
}

}  // namespace

void EditorModel::BeginUndoGroup() {
    journal_.BeginGroup([this] { return CurrentState(); });
}

// Called before the text changes.
void EditorModel::ApplyChange(const TextChange &change) {
    // An edit within one line moves only a cursor on that line.
    const bool inLine = change.kind == TextChange::Kind::Insert || change.kind == TextChange::Kind::Delete;
    const Block &block = block_.block();
    if (inLine && block.kind == BlockKind::Column) {
        // The line keeps the bytes it covered before the edit (the text has
        // not changed yet), moved as columns move: pinned from now on.
        if (change.line >= block.startLine && change.line <= block.endLine) {
            const LineSelection pinned = block_.PinnedOn(change.line);
            const bool isPinned = pinned != BlockState::kUnpinned;
            const LineSelection old = isPinned ? pinned : RectangleSpanOn(change.line);
            const LineSelection moved{MapColumn(old.start, change), MapColumn(old.end, change)};
            if (!isPinned || moved != old) block_.Pin(change.line, moved);
        }
    } else {
        block_.Apply(change);
    }
    ++editCount_;
    if (!inLine) {
        cursor_ = MapPosition(cursor_, change);
    } else if (cursor_.line == change.line) {
        cursor_.pos = MapColumn(cursor_.pos, change);
    }
}

const char *EditorModel::KeepText(std::string_view text) {
    // A marker put on line after line is kept once.
    if (text == lastKept_) return lastKept_.data();
    keptPlain_ = keptPlain_ && text::IsPlainAscii(text);
    char *kept = arena_.Allocate(text.size());
    std::copy(text.begin(), text.end(), kept);
    lastKept_ = {kept, text.size()};
    return kept;
}

const Segment *EditorModel::SegmentAbove(int line) const {
    return line == 0 ? nullptr : &segments_[segments_.Locate(line - 1).segment];
}

Segment EditorModel::KeptLine(std::string_view text, LineEnding ending) {
    Segment kept;
    kept.text = text.empty() ? "" : KeepText(text);
    kept.textLength = static_cast<int32_t>(text.size());
    kept.ending = ToSegmentEnding(ending);
    return kept;
}

bool EditorModel::WithOp(const LineParts &line, const LineOp &op, const Segment *above,
                         Segment &out) {
    // The list is read afresh: an earlier edit may have grown it.
    const std::span<const LineOp> ops = OpsOf(line.segment);
    const int64_t length = LengthAfter(static_cast<int64_t>(line.base.size()), ops);
    if (LengthAfter(length, {&op, 1}) > INT_MAX) return false;
    out = line.segment;
    const size_t count = ops.size();

    if (count == kMaxLineOps) {
        // Too many edits: the line's text is put together once and kept.
        std::array<LineOp, kMaxLineOps + 1> all;
        std::copy(ops.begin(), ops.end(), all.begin());
        all[count] = op;
        std::string text;
        LinePieces(line.base, all).AssembleInto(text);
        out = KeptLine(text, line.ending);
        return true;
    }

    // Lines edited alike share their edits: this line's list, or the list
    // of the line above, may go on with this very edit.
    const auto continues = [&](uint32_t first) {
        const size_t next = first + count;
        if (next >= ops_.size() || !(ops_[next] == op)) return false;
        return first == out.opsFirst || std::equal(ops.begin(), ops.end(), ops_.begin() + first);
    };
    const uint32_t mine = out.opsFirst;
    if (continues(mine)) {
        out.opsCount = static_cast<uint32_t>(count + 1);
        return true;
    }
    if (above != nullptr && above->opsCount > count && continues(above->opsFirst)) {
        out.opsFirst = above->opsFirst;
        out.opsCount = static_cast<uint32_t>(count + 1);
        return true;
    }
    LineOp stored = op;
    if (op.kind == LineOp::Kind::Insert) {
        stored.text = KeepText({op.text, static_cast<size_t>(op.count)});
    }
    if (count == 0 || mine + count != ops_.size()) {
        // The line's edits are copied to the end of the list to go on there.
        const size_t first = ops_.size();
        ReserveRoom(ops_, count + 1);
        for (size_t i = 0; i < count; ++i) ops_.push_back(ops_[mine + i]);
        out.opsFirst = static_cast<uint32_t>(first);
    }
    ops_.push_back(stored);
    out.opsCount = static_cast<uint32_t>(count + 1);
    return true;
}

bool EditorModel::SameOps(const Segment &a, const Segment &b) const {
    if (a.opsCount != b.opsCount) return false;
    if (a.opsFirst == b.opsFirst) return true;
    const std::span<const LineOp> first = OpsOf(a);
    return std::equal(first.begin(), first.end(), OpsOf(b).begin());
}

bool EditorModel::CanMerge(const Segment &first, const Segment &second) const {
    return first.loaded() && second.loaded() && first.origin + first.lines == second.origin &&
           first.ending == second.ending && SameOps(first, second);
}

void EditorModel::ReplaceLines(int line, int count, std::span<const Segment> with) {
    const SegmentTable::LineInSegment head = segments_.Locate(line);
    const SegmentTable::LineInSegment tail = segments_.Locate(line + count - 1);
    size_t from = head.segment;
    size_t to = tail.segment + 1;

    // At most: the segment above or the part of the first one above the
    // lines, two new ones, the part of the last one below or the segment below.
    std::array<Segment, 4> slots;
    Segment *const out = slots.data();
    size_t used = 0;
    const auto append = [&](const Segment &segment) {
        if (used > 0 && CanMerge(out[used - 1], segment)) {
            out[used - 1].lines += segment.lines;
        } else {
            out[used++] = segment;
        }
    };
    if (head.offset > 0) {
        Segment above = segments_[head.segment];
        above.lines = head.offset;
        out[used++] = above;
    } else if (from > 0 && CanMerge(segments_[from - 1], with.front())) {
        out[used++] = segments_[--from];
    }
    for (const Segment &segment : with) append(segment);
    const Segment &last = segments_[tail.segment];
    const int below = last.lines - tail.offset - 1;
    if (below > 0) {
        Segment rest = last.Line(tail.offset + 1);
        rest.lines = below;
        append(rest);
    } else if (to < segments_.size() && CanMerge(out[used - 1], segments_[to])) {
        append(segments_[to++]);
    }

    const std::span<const Segment> replacement(out, used);
    journal_.Reserve(to - from);
    segments_.Reserve(used);
    journal_.Replace(segments_, from, to, replacement);
    NewGeneration();
}

void EditorModel::FollowRun(size_t below, int line, uint32_t noted, bool sameRun) {
    runTail_.generation = 0;
    if (below == 0 || below >= segments_.size()) return;
    const Segment &run = segments_[below - 1];
    const Segment &next = segments_[below];
    if (!run.loaded() || !next.loaded() || next.opsCount != 0 || run.opsCount == 0 ||
        run.origin + run.lines != next.origin || run.ending != next.ending) {
        return;
    }
    // Insertions only, and none can make a line too long: then no check
    // remains to be made line by line.
    const std::span<const LineOp> ops = OpsOf(run);
    if (!sameRun && (!std::all_of(ops.begin(), ops.end(),
                                  [](const LineOp &op) { return op.kind == LineOp::Kind::Insert; }) ||
                     LengthAfter(static_cast<int64_t>(source_.size()), ops) > INT_MAX)) {
        return;
    }
    runTail_ = {generation_, journal_.OpenGroup(), below, line, run.opsFirst, run.opsCount, 0, noted};
}

bool EditorModel::ContinuesBelow(size_t segment) const {
    if (segment + 1 >= segments_.size()) return false;
    const Segment &line = segments_[segment];
    const Segment &below = segments_[segment + 1];
    return below.loaded() && below.opsCount == 0 && below.lines > 1 &&
           below.origin == line.origin + 1 && below.ending == line.ending;
}

bool EditorModel::ExtendRunTail(TextPosition at, std::string_view text) {
    RunTail &tail = runTail_;
    if (tail.generation != generation_ || at.line != tail.line || journal_.OpenGroup() != tail.group) {
        return false;
    }
    const LineOp &op = ops_[tail.opsFirst + tail.done];
    if (at.pos != op.column || text.size() != static_cast<size_t>(op.count)) return false;
    // A marker is a few bytes: compared in place, not by a library call.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != op.text[i]) return false;
    }
    const size_t segment = tail.segment;
    const int lines = segments_[segment].lines;
    const bool completes = tail.done + 1 == tail.opsCount;
    if (!completes && tail.done != 0) return false;  // a third insertion: the long way

    // What the table does: the line splits off with the first insertion of
    // several, or goes up to the run with the last, leaving the rest below
    // (Grow), handing its segment the next line (Shift), or emptying it.
    enum class Step { Split, Grow, Shift, Empty };
    const Step step = !completes ? Step::Split
                      : lines > 1 ? Step::Grow
                      : ContinuesBelow(segment) ? Step::Shift
                                                : Step::Empty;
    // Undo holds the segments as they change, once noted.
    const bool note = step == Step::Split ? lines > 1 || tail.noted < 2
                      : step == Step::Grow ? tail.noted < 2
                      : step == Step::Shift ? tail.noted < 3
                                            : true;
    // Room first: nothing below may fail once the text changes.
    if (step == Step::Split) segments_.Reserve(1);
    if (note) journal_.Reserve(3);  // a note replaces at most three segments
    FollowInsertion({TextChange::Kind::Insert, at.line, at.pos, op.count});
    NewGeneration();
    tail.generation = generation_;
    switch (step) {
    case Step::Split:
        if (note) {
            journal_.Note(segments_, segment, segment + 1, lines > 1 ? 2 : 1);
            tail.noted = 0;
        }
        segments_.SplitHeadLine(segment, tail.opsFirst, 1);
        tail.done = 1;
        return true;
    case Step::Grow:
        // The run grows and the segment below shrinks in place.
        if (note) journal_.Note(segments_, segment - 1, segment + 1, 2);
        segments_.MoveHeadLineUp(segment);
        tail.noted = std::max<uint32_t>(tail.noted, 2);
        break;
    case Step::Shift:
        // The table keeps its shape, line after line.
        if (note) journal_.Note(segments_, segment - 1, segment + 2, 3);
        segments_.ShiftThrough(segment);
        tail.noted = 3;
        break;
    case Step::Empty:
        // The segment goes; the next line heads the one after it.
        journal_.Note(segments_, segment - 1, segment + 1, 1);
        segments_.MoveHeadLineUp(segment);
        FollowRun(segment, at.line + 1, 0, true);
        return true;
    }
    tail.done = 0;
    ++tail.line;
    return true;
}

bool EditorModel::InsertTextAnew(TextPosition at, std::string_view text) {
    if (at.line < 0 || at.line >= LineCount() || at.pos < 0 || HasLineBreak(text)) return false;
    if (text.empty()) return true;
    if (text.size() > static_cast<size_t>(INT_MAX)) return false;
    const LineOp op{LineOp::Kind::Insert, at.pos, static_cast<int32_t>(text.size()), text.data()};
    const TextChange change{TextChange::Kind::Insert, at.line, at.pos, op.count};
    // Padding is spaces: the line's kind follows from the old one and the
    // text's, with no new scan.
    const bool kindKnown = knownKind_.line == at.line && knownKind_.generation == generation_;
    const text::LineKind kind = knownKind_.kind;
    if (!ContinuesRunAbove(at.line, op, change)) {
        const LineParts line = PartsOf(at.line);
        Segment edited;
        if (!WithOp(line, op, SegmentAbove(at.line), edited)) return false;
        ScopedUndoGroup group(*this);
        ApplyChange(change);
        ReplaceLines(at.line, 1, {&edited, 1});
    }
    if (kindKnown && !AllPlain()) knownKind_ = {at.line, generation_, text::Combined(kind, text::ClassifyLine(text))};
    return true;
}

// The block walk's own cases, kept short: a line at the head of its
// segment that, with the edit, reads as the next line of the run above it
// moves over to that run; one whose edits so far begin that run's edits
// becomes a line of its own sharing them (the first marker of a pair).
bool EditorModel::ContinuesRunAbove(int line, const LineOp &op, const TextChange &change) {
    const SegmentTable::LineInSegment place = segments_.Locate(line);
    if (place.offset != 0 || place.segment == 0) return false;
    const Segment &mine = segments_[place.segment];
    const Segment &above = segments_[place.segment - 1];
    if (!mine.loaded() || !above.loaded() || above.origin + above.lines != mine.origin ||
        above.ending != mine.ending || above.opsCount <= mine.opsCount) {
        return false;
    }
    const std::span<const LineOp> ops = OpsOf(above).first(mine.opsCount + 1);
    if (!(ops.back() == op)) return false;
    if (mine.opsFirst != above.opsFirst &&
        !std::equal(ops.begin(), ops.end() - 1, ops_.begin() + mine.opsFirst)) {
        return false;
    }
    // No line is longer than the loaded text.
    const auto longest = static_cast<int64_t>(source_.size());
    if (LengthAfter(longest, ops) > INT_MAX &&
        LengthAfter(static_cast<int64_t>(index_.At(mine.origin).text.size()), ops) > INT_MAX) {
        return false;
    }

    ScopedUndoGroup group(*this);
    // `mine` and `above` stay put: the block and cursor are not in the table.
    ApplyChange(change);
    NewGeneration();
    if (ops.size() == above.opsCount) {
        // In place: the run grows by a line, the segment below shrinks.
        journal_.Reserve(2);
        journal_.Note(segments_, place.segment - 1, place.segment + 1, mine.lines > 1 ? 2 : 1);
        const bool rest = mine.lines > 1;
        segments_.MoveHeadLineUp(place.segment);
        FollowRun(place.segment, line + 1, rest ? 2 : 0, false);
        return true;
    }
    // Read before the table may grow: `mine` and `above` point into it.
    const size_t pieces = mine.lines > 1 ? 2 : 1;
    const uint32_t shared = above.opsFirst;
    const auto count = static_cast<uint32_t>(ops.size());
    journal_.Reserve(1);
    segments_.Reserve(1);
    journal_.Note(segments_, place.segment, place.segment + 1, pieces);
    segments_.SplitHeadLine(place.segment, shared, count);
    return true;
}

bool EditorModel::DeleteText(TextPosition at, int count) {
    if (at.line < 0 || at.line >= LineCount() || at.pos < 0 || count < 0) return false;
    const LineParts line = PartsOf(at.line);
    const int64_t length = LengthAfter(static_cast<int64_t>(line.base.size()), line.ops);
    if (int64_t{at.pos} + count > length) return false;
    if (count == 0) return true;
    Segment edited;
    WithOp(line, {LineOp::Kind::Delete, at.pos, count, nullptr}, SegmentAbove(at.line), edited);

    ScopedUndoGroup group(*this);
    ApplyChange({TextChange::Kind::Delete, at.line, at.pos, count});
    ReplaceLines(at.line, 1, {&edited, 1});
    return true;
}

bool EditorModel::SplitLine(TextPosition at) {
    if (at.line < 0 || at.line >= LineCount() || LineCount() == INT_MAX) return false;
    const LineParts line = PartsOf(at.line);
    const int64_t length = LengthAfter(static_cast<int64_t>(line.base.size()), line.ops);
    if (at.pos < 0 || at.pos > length) return false;

    // Both parts are the line with its head or its tail cut off.
    std::array<Segment, 2> parts{line.segment, line.segment};
    const int tail = static_cast<int>(length) - at.pos;
    if (tail > 0) WithOp(line, {LineOp::Kind::Delete, at.pos, tail, nullptr}, nullptr, parts[0]);
    parts[0].ending = ToSegmentEnding(DominantEnding());
    if (at.pos > 0) WithOp(line, {LineOp::Kind::Delete, 0, at.pos, nullptr}, nullptr, parts[1]);

    ScopedUndoGroup group(*this);
    ApplyChange({TextChange::Kind::Split, at.line, at.pos});
    ReplaceLines(at.line, 1, parts);
    return true;
}

bool EditorModel::JoinLines(int line) {
    if (line < 0 || line + 1 >= LineCount()) return false;
    const LineParts first = PartsOf(line);
    const LineParts second = PartsOf(line + 1);
    const int64_t firstLength = LengthAfter(static_cast<int64_t>(first.base.size()), first.ops);
    const int64_t secondLength = LengthAfter(static_cast<int64_t>(second.base.size()), second.ops);
    if (firstLength + secondLength > INT_MAX) return false;

    // Joined to an empty line, a line stays as it is; otherwise the joined
    // text is put together once.
    Segment joined;
    if (firstLength == 0) {
        joined = second.segment;
    } else if (secondLength == 0) {
        joined = first.segment;
        joined.ending = ToSegmentEnding(second.ending);
    } else {
        std::string text;
        LinePieces(first.base, first.ops).AssembleInto(text);
        std::string rest;
        LinePieces(second.base, second.ops).AssembleInto(rest);
        text += rest;
        joined = KeptLine(text, second.ending);
    }

    ScopedUndoGroup group(*this);
    ApplyChange({TextChange::Kind::Join, line, static_cast<int>(firstLength)});
    ReplaceLines(line, 2, {&joined, 1});
    return true;
}

bool EditorModel::Undo() { return StepHistory(false); }

bool EditorModel::Redo() { return StepHistory(true); }

bool EditorModel::StepHistory(bool redo) {
    EditorState state = CurrentState();
    if (!(redo ? journal_.Redo(segments_, state) : journal_.Undo(segments_, state))) return false;
    cursor_ = state.cursor;
    block_ = std::move(state.block);
    NewGeneration();
    return true;
}

}  // namespace quillet::editor
