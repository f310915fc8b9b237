// Loading, queries, output, cursor and block of the editor model.
#include "editor/model/editor_model.h"

#include <atomic>
#include <climits>
#include <cstring>

#include "editor/model/text_output.h"

namespace quillet::editor {
namespace {

// Turns loaded bytes into an indexed, segmented text and answers questions about it without
// altering those bytes. Loads go through Adopt, which replaces text, cursor, block and undo
// history together. Queries find a line's segment, and PartsOf turns it into a base text plus a
// list of edits; from these EditedLine assembles a view, LineLength works out a size and WriteLine
// sends pieces to the output. The generation number ties cached kinds and assembled lines to the
// text they came from, so a change outdates them without clearing. Const queries write these
// caches, so threads must not query one model at the same time.
EditorModel::LineView View(std::string_view text, LineEnding ending) {
    return {text.data(), static_cast<int32_t>(text.size()), ending};
}

class StringSink : public TextSink {
public:
    // Keeps a reference only: the string must outlive the sink.
    explicit StringSink(std::string &out) : out_(out) {}
    bool Write(const char *data, size_t size) override {
        out_.append(data, size);
        return true;
    }

private:
    std::string &out_;
};

}  // namespace

EditorModel::EditorModel() { Adopt(ByteBuffer{}); }

bool EditorModel::LoadBytes(std::string_view bytes) { return Adopt(ByteBuffer::CopyOf(bytes)); }

bool EditorModel::LoadBuffer(std::vector<char> bytes) {
    return Adopt(ByteBuffer::Adopt(std::move(bytes)));
}

bool EditorModel::LoadBuffer(ByteBuffer bytes) { return Adopt(std::move(bytes)); }

void EditorModel::TakeGenerations() {
    // Each model counts through a block of its own: an edit pays a plain
    // increment, and no two models ever hold the same generation.
    constexpr uint64_t kBlock = uint64_t{1} << 24;
    // Counting starts at 1 because 0 marks cache entries never filled. The first block taken is 1
    // to 16777216, and the next starts at 16777217; the atomic add keeps blocks apart across
    // threads.
    static std::atomic<uint64_t> nextBlock{1};
    generation_ = nextBlock.fetch_add(kBlock);
    generationsEnd_ = generation_ + kBlock;
}

// Everything that can be refused happens on a local index before any member is touched, so a false
// return leaves the old text whole. Tab size and edit count survive a load.
bool EditorModel::Adopt(ByteBuffer bytes) {
    const bool mark = bytes.view().starts_with(kByteOrderMark);
    LineIndex index;
    if (!index.Reset(bytes.view().substr(mark ? kByteOrderMark.size() : 0))) return false;
    // Must come before the index is moved away below, as it reads the line count from it.
    segments_.Reset(index.LineCount());
    // The index points into the bytes, which stay where they are when moved.
    source_ = std::move(bytes);
    index_ = std::move(index);
    arena_.Clear();
    ops_.clear();
    lastKept_ = {};
    keptPlain_ = true;
    cursor_ = {};
    block_.Clear();
    journal_.Reset();
    byteOrderMark_ = mark;
    knownKind_ = {};
    // Outdates the assembled lines of the previous text, which are not cleared here.
    NewGeneration();
    return true;
}

bool EditorModel::SetTabSize(int cells) {
    if (cells < 1 || cells > text::kMaxTabSize) return false;
    // Rectangle spans are worked out on each query, so they use the new width at once; the block
    // itself is not touched.
    tabSize_ = cells;
    return true;
}

// Remembers a single line, keyed on line number and generation. `given` tells a caller's empty
// text from no text at all, in which case the line is fetched here.
text::LineKind EditorModel::KindOf(int line, std::string_view lineText, bool given) const {
    if (knownKind_.line != line || knownKind_.generation != generation_) {
        knownKind_ = {line, generation_, text::ClassifyLine(given ? lineText : LineText(line))};
    }
    return knownKind_.kind;
}

LineSelection EditorModel::ColumnSelectionOn(int line) const {
    const Block &block = block_.block();
    if (line < block.startLine || line > block.endLine) return {};
    const LineSelection pinned = block_.PinnedOn(line);
    // A pinned span wins over the rectangle; only lines without one are measured from their
    // present text.
    if (pinned != BlockState::kUnpinned) return pinned;
    return RectangleSpanOn(line);
}

LineSelection EditorModel::RectangleSpanOn(int line) const {
    const Block &block = block_.block();
    // Here one byte is one cell, so block columns 4 and 9 come back as offsets 4 and 9 without
    // reading the text, even if the line is shorter.
    if (KindOf(line) == text::LineKind::PlainAscii) return {block.startColumn, block.endColumn};
    const text::ColumnSpan span =
        text::ColumnSpanOn(LineText(line), block.startColumn, block.endColumn, tabSize_);
    return {span.start, span.end};
}

// The span points into the shared ops_ vector, so it must not be held while edits are added.
std::span<const LineOp> EditorModel::OpsOf(const Segment &segment) const {
    return std::span<const LineOp>(ops_).subspan(segment.opsFirst, segment.opsCount);
}

EditorModel::LineParts EditorModel::PartsOf(const Segment &segment, int offset) const {
    LineParts parts{segment.Line(offset), {}, OpsOf(segment), ToLineEnding(segment.ending)};
    if (segment.loaded()) {
        const LineIndex::IndexedLine loaded = index_.At(parts.segment.origin);
        parts.base = loaded.text;
        // A loaded line can have had its ending replaced; then the segment's own ending, set
        // above, stands.
        if (segment.ending == SegmentEnding::Loaded) parts.ending = loaded.ending;
    } else {
        parts.base = {segment.text, static_cast<size_t>(segment.textLength)};
    }
    return parts;
}

EditorModel::LineParts EditorModel::PartsOf(int line) const {
    const SegmentTable::LineInSegment place = segments_.Locate(line);
    return PartsOf(segments_[place.segment], place.offset);
}

int EditorModel::UserLineCount() const {
    const int count = LineCount();
    return LineLength(count - 1) == 0 ? count - 1 : count;
}

EditorModel::LineView EditorModel::EditedLine(int line, const Segment &segment, int offset) const {
    const LineParts parts = PartsOf(segment, offset);
    // Without edits the base is already the whole line, so no slot is used up.
    if (parts.ops.empty()) return View(parts.base, parts.ending);
    // A view stays valid until kAssembledLines other edited lines have been
    // asked for since it was last asked for: the slot handed out longest ago
    // is the one put to new use, and lines put together before the last
    // change are all out of date.
    AssembledLine *slot = &assembled_[0];
    // If nothing has been assembled since the last change, no slot can match and the first one is
    // taken without a search.
    if (assembledGeneration_ == generation_) {
        for (AssembledLine &kept : assembled_) {
            const bool current = kept.generation == generation_;
            if (current && kept.line == line) {
                kept.asked = ++asks_;
                return View(kept.text, parts.ending);
            }
            // Outdated slots count as age 0, below any current one, since asks_ is raised before
            // use. With ages 5, outdated and 3, the second slot is chosen. The loop still runs on,
            // as a later slot may hold the wanted line.
            const uint64_t age = current ? kept.asked : 0;
            if (age < (slot->generation == generation_ ? slot->asked : 0)) slot = &kept;
        }
    }
    slot->asked = ++asks_;
    const LineOp &first = parts.ops.front();
    if (parts.ops.size() == 1 && first.kind == LineOp::Kind::Insert &&
        static_cast<size_t>(first.column) <= parts.base.size()) {
        // The common edit: one insertion inside the line.
        const auto column = static_cast<size_t>(first.column);
        const auto count = static_cast<size_t>(first.count);
        // Sized once, then filled: slots are reused for lines of like length.
        slot->text.resize(parts.base.size() + count);
        char *const to = slot->text.data();
        // Inserting "XY" at column 3 of "hello" sizes the slot to 7, then copies "hel", "XY" and
        // "lo".
        std::memcpy(to, parts.base.data(), column);
        std::memcpy(to + column, first.text, count);
        std::memcpy(to + column + count, parts.base.data() + column, parts.base.size() - column);
    } else {
        // Handles the rest: several edits, other kinds, or an insertion past the end, which needs
        // padding.
        LinePieces(parts.base, parts.ops).AssembleInto(slot->text);
    }
    slot->line = line;
    slot->generation = generation_;
    assembledGeneration_ = generation_;
    return View(slot->text, parts.ending);
}

int EditorModel::LineLength(int line) const {
    if (line < 0 || line >= LineCount()) return 0;
    const LineParts parts = PartsOf(line);
    // Worked out from the base size and the edits alone, so asking for a length assembles nothing
    // and displaces no view.
    return static_cast<int>(LengthAfter(static_cast<int64_t>(parts.base.size()), parts.ops));
}

LineEnding EditorModel::LineEndingOf(int line) const {
    if (line < 0 || line >= LineCount()) return LineEnding::None;
    return PartsOf(line).ending;
}

void EditorModel::WriteLine(const LineParts &line, TextOutput &out) const {
    const std::string_view ending = EndingBytes(line.ending);
    // Loaded lines keep their ending's bytes right after their characters.
    const bool endingFollows = line.segment.loaded() && line.segment.ending == SegmentEnding::Loaded;
    const auto writeTail = [&](size_t from) {
        if (endingFollows) {
            // One write covers the tail and its ending, which is right only while the two lie side
            // by side in the loaded bytes.
            out.Write(line.base.data() + from, line.base.size() - from + ending.size());
        } else {
            out.Write(line.base.data() + from, line.base.size() - from);
            out.Write(ending.data(), ending.size());
        }
    };
    if (line.ops.empty()) return writeTail(0);
    // The common edit: one insertion inside the line.
    const LineOp &first = line.ops.front();
    if (line.ops.size() == 1 && first.kind == LineOp::Kind::Insert &&
        static_cast<size_t>(first.column) <= line.base.size()) {
        out.Write(line.base.data(), static_cast<size_t>(first.column));
        out.Write(first.text, static_cast<size_t>(first.count));
        return writeTail(static_cast<size_t>(first.column));
    }
    const LinePieces pieces(line.base, line.ops);
    for (const LinePiece &piece : pieces.pieces()) {
        // A piece without data stands for padding, so only its length counts.
        if (piece.data == nullptr) {
            out.WriteSpaces(piece.length);
        } else {
            out.Write(piece.data, piece.length);
        }
    }
    out.Write(ending.data(), ending.size());
}

bool EditorModel::WriteText(TextSink &sink) const {
    TextOutput out(sink);
    // Written separately because the index, and so every line, begins after the mark.
    if (byteOrderMark_) out.Write(kByteOrderMark.data(), kByteOrderMark.size());
    for (size_t i = 0; i < segments_.size(); ++i) {
        const Segment &segment = segments_[i];
        if (segment.loaded() && segment.opsCount == 0 && segment.ending == SegmentEnding::Loaded) {
            // Loaded lines as they were: their bytes in one stretch.
            const size_t begin = index_.StartOf(segment.origin);
            // The start of the line after the segment, so the last line's ending is included. For
            // a segment reaching the end of the text this asks for one past the last line.
            const size_t end = index_.StartOf(segment.origin + segment.lines);
            out.Write(index_.data() + begin, end - begin);
            continue;
        }
        for (int offset = 0; offset < segment.lines; ++offset) {
            // Goes by parts rather than Line(), so writing a text leaves views handed out earlier
            // valid.
            WriteLine(PartsOf(segment, offset), out);
        }
    }
    return out.Finish();
}

std::string EditorModel::ToString() const {
    std::string text;
    StringSink sink(text);
    // The result can be dropped because StringSink never reports failure.
    WriteText(sink);
    return text;
}

bool EditorModel::SetBlock(const Block &block) {
    const int count = LineCount();
    const bool columnsValid = block.startColumn >= 0 && block.endColumn >= 0;
    bool valid = false;
    switch (block.kind) {
    case BlockKind::None: valid = true; break;
    case BlockKind::Stream: {
        const TextPosition start{block.startLine, block.startColumn};
        const TextPosition end{block.endLine, block.endColumn};
        // With 3 lines, an end at (3, 0) takes in the last line whole, while (3, 1) is refused.
        // Columns are not checked against line lengths.
        const bool endValid = block.endLine < count || (block.endLine == count && block.endColumn == 0);
        // Start may equal end, so an empty stream block is accepted; a column block must be at
        // least one column wide.
        valid = columnsValid && block.startLine >= 0 && block.startLine < count && endValid && start <= end;
        break;
    }
    case BlockKind::Column:
        valid = columnsValid && block.startLine >= 0 && block.startLine <= block.endLine &&
                block.endLine < count && block.startColumn < block.endColumn;
        break;
    }
    if (!valid) return false;
    if (block.kind == BlockKind::None) {
        block_.Clear();
    } else {
        block_.Set(block);
    }
    return true;
}

}  // namespace quillet::editor
