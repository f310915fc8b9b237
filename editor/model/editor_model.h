#pragma once
// The text being edited, its cursor and marked block, and its undo history.
//
// The loaded bytes stay where they were read; the lines are segments over
// them (segment_table.h), edited lines a base text and a short list of
// edits (line_ops.h). Nothing is copied until something asks for an edited
// line's text. Lines and positions count from 0; positions are byte
// offsets. A UTF-8 byte order mark at the start is kept aside: it is not part
// of line 1's text and is written back first.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/model/block_state.h"
#include "editor/model/byte_buffer.h"
#include "editor/model/editor_types.h"
#include "editor/model/line_index.h"
#include "editor/model/line_ops.h"
#include "editor/model/segment_table.h"
#include "editor/model/text_arena.h"
#include "editor/model/text_sink.h"
#include "editor/model/undo_journal.h"
#include "editor/text/screen_cells.h"

namespace quillet::editor {

class EditorModel {
public:
    // One empty line.
    EditorModel();
    EditorModel(EditorModel &&) noexcept = default;
    EditorModel &operator=(EditorModel &&) noexcept = default;

    // Loading replaces the text, puts the cursor at (0, 0), clears the block
    // and the undo history and counts the text as saved. False, with the model
    // unchanged, when the text holds more lines (or a longer line) than an
    // int counts.
    bool LoadBytes(std::string_view bytes);
    bool LoadBuffer(std::vector<char> bytes);
    // Takes the buffer as it is: no copy.
    bool LoadBuffer(ByteBuffer bytes);

    // The text as bytes: exactly what was loaded while nothing changed.
    std::string ToString() const;
    bool HasByteOrderMark() const { return byteOrderMark_; }
    // Writes the text in one pass; false when the sink failed.
    bool WriteText(TextSink &sink) const;

    // Lines as the host counts them: "a\nb\n" is "a", "b" and a last empty line.
    int LineCount() const { return segments_.LineCount(); }
    // Lines a user sees: without the last line when it is empty (an empty text
    // has none), so "a\nb\n" and "a\nb" both have 2.
    int UserLineCount() const;
    // Empty / None for a line out of range. The view of an edited line stays
    // valid until the text changes or kAssembledLines other edited lines have
    // been asked for since it was last asked for (a line as loaded is viewed
    // where it lies and takes no room).
    std::string_view LineText(int line) const { return Line(line).text(); }
    int LineLength(int line) const;
    LineEnding LineEndingOf(int line) const;
    // Text and ending at once, as ECTL_GETSTRING hands them over. Sixteen
    // bytes, so that it comes back in registers (no line is longer than an
    // int counts).
    struct LineView {
        const char *data = "";
        int32_t size = 0;
        LineEnding ending = LineEnding::None;
        std::string_view text() const { return {data, static_cast<size_t>(size)}; }
    };
    // Inline for the walk's common case, a line as loaded: no copy, no
    // assembly.
    LineView Line(int line) const {
        if (line < 0 || line >= LineCount()) return {};
        const SegmentTable::LineInSegment place = segments_.Locate(line);
        const Segment &segment = segments_[place.segment];
        if (!segment.loaded() || segment.opsCount != 0) return EditedLine(line, segment, place.offset);
        const LineIndex::IndexedLine loaded = index_.At(segment.origin + place.offset);
        return {loaded.text.data(), static_cast<int32_t>(loaded.text.size()),
                segment.ending == SegmentEnding::Loaded ? loaded.ending : ToLineEnding(segment.ending)};
    }
    // CRLF when most loaded lines ended so, else LF; used for split lines.
    LineEnding DominantEnding() const { return index_.DominantEnding(); }

    static constexpr size_t kAssembledLines = 8;

    // Cells between tab stops, for column blocks (1 to text::kMaxTabSize).
    int TabSize() const { return tabSize_; }
    bool SetTabSize(int cells);
    // The kind of a line's text. The last line asked about is remembered, and
    // kept up to date through insertions, so the commands the plug-in sends
    // for one line scan it once.
    text::LineKind KindOf(int line) const {
        return AllPlain() ? text::LineKind::PlainAscii : KindOf(line, {}, false);
    }
    // The same for a line whose text the caller has at hand.
    text::LineKind KindOf(int line, std::string_view lineText) const {
        return AllPlain() ? text::LineKind::PlainAscii : KindOf(line, lineText, true);
    }

    TextPosition Cursor() const { return cursor_; }
    // False (cursor unchanged) for a line out of range or a negative position;
    // the position may lie past the line's end.
    bool SetCursor(TextPosition position) {
        if (position.line < 0 || position.line >= LineCount() || position.pos < 0) return false;
        cursor_ = position;
        return true;
    }

    const Block &CurrentBlock() const { return block_.block(); }
    // False (block unchanged) when the block does not fit the text: a stream
    // block must start on a line and end no later than (line count, 0), a
    // column block must cover existing lines, starts no later than ends,
    // columns not negative.
    bool SetBlock(const Block &block);
    void ClearBlock() { block_.Clear(); }
    // The block's bytes on a line. On a line of a column block: every
    // character with a cell among the block's cells, the line taken as
    // padded with spaces (text::ColumnSpanOn).
    LineSelection SelectionOn(int line) const {
        if (block_.block().kind != BlockKind::Column) return block_.StreamSelectionOn(line);
        return ColumnSelectionOn(line);
    }
    // Goes up by one with every edit (not with undo): tells whether a
    // command changed the text.
    uint64_t EditCount() const { return editCount_; }
    // Changes with every change of the text, undo and loading included, and
    // is never the same for two models' texts: what is worked out from a
    // line stays right while it is the same.
    uint64_t TextGeneration() const { return generation_; }

    // Edits. Each returns false and changes nothing when its arguments do not
    // fit the text. The cursor and the block follow every edit (text_change.h).
    //
    // Inserts text into one line: past the line's end, the line is first
    // padded with spaces up to `at`. Text holding CR or LF is refused: it
    // would change where lines end.
    bool InsertText(TextPosition at, std::string_view text) {
        return (AllPlain() && ExtendRunTail(at, text)) || InsertTextAnew(at, text);
    }
    // Removes `count` characters inside one line, from `at`.
    bool DeleteText(TextPosition at, int count);
    // Breaks a line at a position from 0 to its length. The new line keeps the
    // old ending; the first part ends with the dominant ending.
    bool SplitLine(TextPosition at);
    // Joins a line with the next; the joined line keeps the next one's ending.
    bool JoinLines(int line);

    // Everything between the outermost Begin and End is undone as one step.
    // An edit outside any group is a step of its own.
    void BeginUndoGroup();
    void EndUndoGroup() { journal_.EndGroup(); }
    // The next group (or edit outside one) does not make an undo step of its
    // own but goes on the last one, unless the text was saved in between.
    void JoinNextEditToLastUndoStep() { journal_.JoinNextGroupToLast(); }
    // Undoes the last group, restoring the cursor and block from before it.
    // False when there is nothing to undo or a group is open.
    bool Undo();
    bool CanUndo() const { return journal_.CanUndo(); }
    // Redoes the last undone group, with the cursor and block from after it.
    // Any edit after an undo forgets what could be redone.
    bool Redo();
    bool CanRedo() const { return journal_.CanRedo(); }
    // Without undo, edits keep no history (for batch runs over large texts).
    // Refused while a group is open.
    bool SetUndoEnabled(bool enabled) { return journal_.SetEnabled(enabled); }
    bool Modified() const { return !journal_.AtSavePoint(); }
    void MarkSaved() { journal_.MarkSaved(); }

private:
    struct LineParts {
        Segment segment;  // the line alone
        std::string_view base;
        std::span<const LineOp> ops;
        LineEnding ending;
    };
    struct AssembledLine {
        int line = -1;
        uint64_t generation = 0;
        uint64_t asked = 0;  // when it was last handed out
        std::string text;
    };

    bool Adopt(ByteBuffer bytes);
    // Line() for a line with edits, or with characters of its own.
    LineView EditedLine(int line, const Segment &segment, int offset) const;
    // InsertText() off the run the walk grows.
    bool InsertTextAnew(TextPosition at, std::string_view text);
    LineSelection ColumnSelectionOn(int line) const;
    // A column block line's span as the rectangle takes it from the text.
    LineSelection RectangleSpanOn(int line) const;
    text::LineKind KindOf(int line, std::string_view lineText, bool given) const;
    // Every line is plain ASCII: the loaded text is, and so is all text
    // kept since (padding is spaces).
    bool AllPlain() const { return index_.Plain() && keptPlain_; }
    EditorState CurrentState() const { return {cursor_, block_}; }
    void ApplyChange(const TextChange &change);
    // The same for an insertion, inline where no column block needs a span
    // pinned.
    void FollowInsertion(const TextChange &change) {
        if (block_.block().kind == BlockKind::Column) return ApplyChange(change);
        block_.Apply(change);
        ++editCount_;
        if (cursor_.line == change.line) cursor_.pos = MapColumn(cursor_.pos, change);
    }
    // Undoes or redoes the last group, with the cursor and block it kept.
    bool StepHistory(bool redo);

    LineParts PartsOf(int line) const;
    LineParts PartsOf(const Segment &segment, int offset) const;
    std::span<const LineOp> OpsOf(const Segment &segment) const;
    // The line with `op` applied after its edits; false when it would grow
    // past what an int counts.
    // `above`: the segment of the line above, whose edits the line may share.
    bool WithOp(const LineParts &line, const LineOp &op, const Segment *above, Segment &out);
    const Segment *SegmentAbove(int line) const;
    bool ContinuesRunAbove(int line, const LineOp &op, const TextChange &change);
    const char *KeepText(std::string_view text);
    Segment KeptLine(std::string_view text, LineEnding ending);
    bool SameOps(const Segment &a, const Segment &b) const;
    bool CanMerge(const Segment &first, const Segment &second) const;
    // Replaces lines [line, line + count) with `with` (one-line segments),
    // merging with the segments around where they continue them.
    void ReplaceLines(int line, int count, std::span<const Segment> with);
    void WriteLine(const LineParts &line, class TextOutput &out) const;

    ByteBuffer source_;
    LineIndex index_;
    TextArena arena_;
    std::vector<LineOp> ops_;
    std::string_view lastKept_;
    bool keptPlain_ = true;  // all text kept in the arena is plain ASCII
    SegmentTable segments_;
    TextPosition cursor_;
    BlockState block_;
    UndoJournal journal_;
    // Changes with the text; never the same in two models, so what is kept
    // about a line can be keyed on it alone.
    uint64_t generation_ = 0;
    uint64_t generationsEnd_ = 0;  // past the last generation this model may use
    void NewGeneration() {
        if (++generation_ >= generationsEnd_) TakeGenerations();
    }
    void TakeGenerations();
    // The walk's common case kept short: once a line has joined the run of
    // lines above it (ContinuesRunAbove), the next line takes the run's
    // insertions one by one (a marker, or the two of a pair), in the same
    // undo group with nothing else changed between, each at little more
    // than the cost of moving the line over.
    struct RunTail {
        uint64_t generation = 0;  // of the text right after the last step
        uint64_t group = 0;       // the undo group the run grows in
        size_t segment = 0;       // the next line's segment, right below the run
        int line = -1;            // the next line: that segment's first
        uint32_t opsFirst = 0;    // the run's insertions
        uint32_t opsCount = 0;
        uint32_t done = 0;        // how many of them the next line has
        // Undo holds this many segments from the run's on, as they change:
        // nothing more to note while the table keeps its shape.
        uint32_t noted = 0;
    };
    RunTail runTail_;
    // Starts following the run above segment `below`, whose first line is
    // `line`, after the run grew.
    // `sameRun`: the run is the one followed so far, its edits checked.
    void FollowRun(size_t below, int line, uint32_t noted, bool sameRun);
    bool ExtendRunTail(TextPosition at, std::string_view text);
    // The segment below `segment` (of one loaded line) goes on from it with
    // more than one unedited line.
    bool ContinuesBelow(size_t segment) const;
    mutable std::array<AssembledLine, kAssembledLines> assembled_;
    mutable uint64_t asks_ = 0;  // counts the views of edited lines handed out
    mutable uint64_t assembledGeneration_ = 0;  // of the line put together last
    bool byteOrderMark_ = false;
    // The kind of the line asked about last, for the text as it was then.
    struct KnownKind {
        int line = -1;
        uint64_t generation = 0;
        text::LineKind kind = text::LineKind::Other;
    };
    mutable KnownKind knownKind_;
    uint64_t editCount_ = 0;
    int tabSize_ = text::kDefaultTabSize;
};

// Opens an undo group for its lifetime.
class ScopedUndoGroup {
public:
    explicit ScopedUndoGroup(EditorModel &model) : model_(model) { model_.BeginUndoGroup(); }
    ~ScopedUndoGroup() { model_.EndUndoGroup(); }
    ScopedUndoGroup(const ScopedUndoGroup &) = delete;
    ScopedUndoGroup &operator=(const ScopedUndoGroup &) = delete;

private:
    EditorModel &model_;
};

}  // namespace quillet::editor
