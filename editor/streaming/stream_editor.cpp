#include "editor/streaming/stream_editor.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "editor/streaming/small_copy.h"
#include "editor/text/screen_cells.h"
#include "editor/text/utf8_chars.h"
#include "host/editor_records.h"

namespace quillet::streaming {
namespace {

using editor::Block;
using editor::BlockKind;
using editor::LineSelection;



// What InsertText needs to know of the text it is given, in one pass.
struct InsertedText {
    std::string_view text;
    bool lineBreak = false;  // holds a CR or an LF
    bool ascii = true;
    bool plain = true;       // printable ASCII only
};

InsertedText Measured(const char *inserted) {
    // Markers are short and printable: one test a byte for them.
    const char *at = inserted;
    bool plain = true;
    for (; *at != '\0'; ++at) plain &= static_cast<unsigned char>(*at - 0x20) < 0x5F;
    InsertedText measured{{inserted, static_cast<size_t>(at - inserted)}};
    if (plain) return measured;
    measured.plain = false;
    unsigned char any = 0;
    for (const char byte : measured.text) {
        measured.lineBreak |= byte == '\r' || byte == '\n';
        any |= static_cast<unsigned char>(byte);
    }
    measured.ascii = (any & 0x80u) == 0;
    return measured;
}

// Where `column` stands after `size` bytes go in at `at`: what stands at or
// after it moves right.
int Moved(int column, int at, int size) {
    return column < at ? column : static_cast<int>(std::min<int64_t>(int64_t{column} + size, INT_MAX));
}

}  // namespace

StreamEditor::StreamEditor(LineReader &input, std::FILE *out, int totalLines, int tabSize,
                           size_t maxLineBytes)
    : input_(input), output_(out), totalLines_(totalLines), tabSize_(tabSize),
      maxLineBytes_(std::min<size_t>(maxLineBytes, INT_MAX)) {}

void StreamEditor::SetBlock(const Block &block) {
    block_ = block;
    // Spans are the new block's.
    for (Line &line : window_) line.pinned = false;
}

void StreamEditor::SetBlockEnd(int line, int column) {
    block_.endLine = line;
    block_.endColumn = column;
}

bool StreamEditor::ReadOn() {
    if (read_ >= totalLines_) return false;
    // The reader keeps only the line it handed out last.
    if (read_ - written_ == 2) WriteOut(Slot(written_++));
    // Read straight into the window.
    Line &line = Slot(read_);
    if (!input_.Next(line)) return false;
    line.pinned = false;
    line.pendingSize = 0;
    // The chunks before the oldest line kept are done with.
    if (const uint64_t oldest = Slot(written_).chunk; oldest > released_) [[unlikely]] {
        if (!run_.empty() && runChunk_ < oldest) WriteRun();
        input_.ReleaseBefore(oldest);
        released_ = oldest;
    }
    if (read_ == 0 && line.text.starts_with(editor::kByteOrderMark)) [[unlikely]] {
        // Kept aside, as the editor does, and written first.
        line.text.remove_prefix(editor::kByteOrderMark.size());
        line.ascii = text::IsAscii(line.text);
        line.plain = text::IsPlainAscii(line.text);
        output_.Append(editor::kByteOrderMark);
    }
    if (read_ >= watchedNext_) [[unlikely]] watchedNext_ = watcher_(read_, line.text);
    ++read_;
    return true;
}

bool StreamEditor::Advance() { return ReadOn(); }

StreamEditor::Line *StreamEditor::ReadTo(int number) noexcept {
    if (number < written_ || number >= totalLines_) return nullptr;
    try {
        while (read_ <= number) {
            if (!ReadOn()) return nullptr;
        }
    } catch (...) {
        // Reading on fails the command; the failure is raised after the walk.
        KeepFailure();
        return nullptr;
    }
    return &Slot(number);
}

StreamEditor::Line *StreamEditor::FetchAhead(int number) noexcept { return ReadTo(number); }

void StreamEditor::KeepFailure() noexcept {
    if (!failure_) failure_ = std::current_exception();
}

void StreamEditor::WriteOutChanged(const Line &line) {
    const std::string_view bytes{line.text.data(),
                                 line.text.size() + editor::EndingBytes(line.ending).size()};
    if (line.pendingSize == 0 && !line.Edited()) {
        // Unchanged, but apart from the run: it starts one.
        WriteRun();
        run_ = bytes;
        runChunk_ = line.chunk;
        return;
    }
    if (!run_.empty()) WriteRun();
    if (line.pendingSize == 0) return output_.AppendWithSlack(bytes);
    // The line as read around its insertion: no copy of its own.
    output_.AppendInserted(bytes, line.pendingAt, line.pending, line.pendingSize);
}

void StreamEditor::WriteRun() {
    output_.AppendWithSlack(run_);
    run_ = {};
}

bool StreamEditor::Edit(Line &line, size_t at, std::string_view text) noexcept {
    const size_t size = line.text.size();
    const size_t head = std::min(at, size);
    const size_t ending = editor::EndingBytes(line.ending).size();
    const size_t tail = size - head + ending;
    const size_t edited = at + text.size() + tail;
    const char *from = line.text.data();
    char *into = line.edited.get();
    std::unique_ptr<char[]> larger;
    if (edited > line.room) {
        const size_t room = std::max(edited + edited / 2, size_t{256});
        try {
            larger = std::make_unique_for_overwrite<char[]>(room + kSlack);
        } catch (...) {
            KeepFailure();
            return false;
        }
        line.room = room;
        into = larger.get();
    }
    // The head is in place already, or copied; then the tail, over what
    // the head's copy put past its end (in place, it moves up over itself).
    if (from != into) MoveWithSlack(into, from, head);
    MoveWithSlack(into + at + text.size(), from + head, tail);
    if (at > head) std::memset(into + head, ' ', at - head);
    MoveBytes(into + at, text.data(), text.size());
    if (larger) line.edited = std::move(larger);
    line.text = {line.edited.get(), edited - ending};
    return true;
}

bool StreamEditor::MakePending(Line &line) noexcept {
    const uint32_t size = line.pendingSize;
    const size_t bytes = line.text.size() + editor::EndingBytes(line.ending).size();
    line.pendingSize = 0;
    if (bytes + size <= line.room && bytes <= kSlack && !line.Edited()) [[likely]] {
        // A short line as read into the line's buffer, in three whole
        // copies, each over what the one before put past its end.
        char *into = line.edited.get();
        const char *from = line.text.data();
        CopyWhole<kSlack>(into, from);
        CopyWhole<kPendingRoom>(into + line.pendingAt, line.pending);
        CopyWhole<kSlack>(into + line.pendingAt + size, from + line.pendingAt);
        line.text = {into, line.text.size() + size};
        return true;
    }
    // Kept pending if it cannot be made.
    if (Edit(line, line.pendingAt, {line.pending, size})) return true;
    line.pendingSize = size;
    return false;
}

LineSelection StreamEditor::ColumnSpanOn(Line &line) const {
    if (!line.pinned) {
        // On printable ASCII a column is a byte.
        const text::ColumnSpan span =
            line.plain ? text::ColumnSpan{block_.startColumn, block_.endColumn}
                       : text::ColumnSpanOn(line.text, block_.startColumn, block_.endColumn, tabSize_);
        line.span = {span.start, span.end};
        line.pinned = true;
    }
    return line.span;
}

LineSelection StreamEditor::SelectionOn(int number, Line &line) const {
    if (block_.kind == BlockKind::None || number < block_.startLine || number > block_.endLine) {
        return {};
    }
    if (block_.kind == BlockKind::Column) return ColumnSpanOn(line);
    return {number == block_.startLine ? block_.startColumn : 0,
            number == block_.endLine ? block_.endColumn : -1};
}

int StreamEditor::GetInfo(void *param) const noexcept {
    auto *info = static_cast<EditorInfo *>(param);
    if (info == nullptr) return 0;
    *info = EditorInfo{};
    info->TotalLines = totalLines_;
    info->BlockType = hosting::BlockTypeOf(block_);
    info->BlockStartLine = block_.kind == BlockKind::None ? 0 : block_.startLine;
    return 1;
}

int StreamEditor::GetString(void *param) noexcept {
    auto *string = static_cast<EditorGetString *>(param);
    if (string == nullptr) return 0;
    // The walk reads each line first here: reading on is done in place.
    const int number = string->StringNumber;
    Line *line = number >= written_ && number < read_ ? &Slot(number) : ReadTo(number);
    if (line == nullptr) return 0;
    if (line->pendingSize != 0 && !MakePending(*line)) return 0;
    const std::string_view text = line->text;
    const LineSelection selection = SelectionOn(number, *line);
    string->StringText = text.data();
    string->StringEOL = editor::EndingText(line->ending);
    if (line->ascii) {
        string->StringLength = static_cast<int>(text.size());
        string->SelStart = selection.start;
        string->SelEnd = selection.end;
        return 1;
    }
    string->StringLength = text::CharCount(text);
    string->SelStart = text::CharOfSelection(text, false, selection.start);
    string->SelEnd = text::CharOfSelection(text, false, selection.end);
    return 1;
}

int StreamEditor::SetPosition(const void *param) noexcept {
    const auto *position = static_cast<const EditorSetPosition *>(param);
    if (position == nullptr || position->CurPos < 0) return 0;
    const int number = position->CurLine;
    // On a line of ASCII in the window a position is a byte.
    if (number >= written_ && number < read_ && Slot(number).ascii) [[likely]] {
        cursor_ = {number, position->CurPos};
        return 1;
    }
    return PositionAny(*position);
}

int StreamEditor::PositionAny(const EditorSetPosition &position) noexcept {
    Line *line = Fetch(position.CurLine);
    if (line == nullptr) return 0;
    int byte = position.CurPos;
    if (!line->ascii) {
        if (line->pendingSize != 0 && !MakePending(*line)) return 0;
        byte = text::ByteOfChar(line->text, byte);
    }
    cursor_ = {position.CurLine, byte};
    return 1;
}

int StreamEditor::RefuseLongLine() noexcept {
    try {
        throw LineLimitPassed("line " + std::to_string(cursor_.line + 1) + " would be longer than " +
                              std::to_string(maxLineBytes_) +
                              " bytes with its markers, the most a line holds");
    } catch (...) {
        KeepFailure();
    }
    return 0;
}

int StreamEditor::InsertText(const void *param) noexcept {
    const auto *inserted = static_cast<const char *>(param);
    // The walk's insertion: a short printable marker, at or before the end
    // of a line of the window that holds none pending, kept aside as it is
    // measured.
    const int number = cursor_.line;
    if (inserted == nullptr || number < written_ || number >= read_) return InsertAny(inserted);
    Line &line = Slot(number);
    const auto at = static_cast<size_t>(cursor_.pos);
    if (line.pendingSize != 0 || at > line.text.size()) return InsertAny(inserted);
    size_t size = 0;
    bool plain = true;
    for (; size < kPendingRoom && inserted[size] != '\0'; ++size) {
        line.pending[size] = inserted[size];
        plain &= static_cast<unsigned char>(inserted[size] - 0x20) < 0x5F;
    }
    if (!plain || size == 0 || inserted[size] != '\0' || line.text.size() + size > maxLineBytes_) {
        return InsertAny(inserted);
    }
    line.pendingAt = static_cast<uint32_t>(at);
    line.pendingSize = static_cast<uint32_t>(size);
    if (block_.kind == BlockKind::Column) {
        // A line of the block whose span is known: the span moves with it.
        const int count = static_cast<int>(size);
        if (!line.pinned || number < block_.startLine || number > block_.endLine) {
            MoveEdges(line, count);
            return 1;
        }
        const int pos = cursor_.pos;
        line.span = {Moved(line.span.start, pos, count), Moved(line.span.end, pos, count)};
        // The line's limit is at most INT_MAX.
        cursor_.pos = pos + count;
        return 1;
    }
    // A stream block's edges on this line, and the cursor, move with what
    // stands at or after the insertion.
    const int pos = cursor_.pos;
    if (block_.kind == BlockKind::Stream) {
        const int count = static_cast<int>(size);
        if (block_.startLine == number) block_.startColumn = Moved(block_.startColumn, pos, count);
        if (block_.endLine == number) block_.endColumn = Moved(block_.endColumn, pos, count);
    }
    // The line's limit is at most INT_MAX.
    cursor_.pos = pos + static_cast<int>(size);
    return 1;
}

void StreamEditor::MoveEdges(Line &line, int size) {
    const int at = cursor_.pos;
    const int number = cursor_.line;
    if (block_.kind == BlockKind::Column) {
        if (number >= block_.startLine && number <= block_.endLine) {
            // The line keeps the characters it covered, moved as columns move.
            const LineSelection old = ColumnSpanOn(line);
            line.span = {Moved(old.start, at, size), Moved(old.end, at, size)};
        }
    } else if (block_.kind == BlockKind::Stream) {
        if (block_.startLine == number) block_.startColumn = Moved(block_.startColumn, at, size);
        if (block_.endLine == number) block_.endColumn = Moved(block_.endColumn, at, size);
    }
    cursor_.pos = Moved(at, at, size);
}

int StreamEditor::InsertAny(const char *inserted) noexcept {
    if (inserted == nullptr) return 0;
    Line *line = Fetch(cursor_.line);
    const InsertedText measured = Measured(inserted);
    const std::string_view text = measured.text;
    if (line == nullptr || measured.lineBreak) return 0;
    if (text.empty()) return 1;
    if (line->pendingSize != 0 && !MakePending(*line)) return 0;
    const auto at = static_cast<size_t>(cursor_.pos);
    const size_t before = std::max(line->text.size(), at);
    if (text.size() > maxLineBytes_ || before > maxLineBytes_ - text.size()) return RefuseLongLine();
    // A column block's span is found on the text before the insertion.
    if (block_.kind == BlockKind::Column) ColumnSpanOn(*line);
    if (at <= line->text.size() && text.size() <= kPendingRoom) {
        // Kept aside until the line's text is asked for.
        line->pendingAt = static_cast<uint32_t>(at);
        line->pendingSize = static_cast<uint32_t>(text.size());
        MoveBytes(line->pending, text.data(), text.size());
    } else if (!Edit(*line, at, text)) {
        return 0;
    }
    line->ascii = line->ascii && measured.ascii;
    line->plain = line->plain && measured.plain;
    MoveEdges(*line, static_cast<int>(text.size()));
    return 1;
}

int StreamEditor::Serve(int command, void *param) noexcept {
    // After a failure the window may not be whole, and nothing of the walk
    // is kept: every command fails.
    if (failure_) return 0;
    switch (command) {
    case ECTL_GETSTRING: return GetString(param);
    case ECTL_SETPOSITION: return SetPosition(param);
    case ECTL_INSERTTEXT: return InsertText(param);
    case ECTL_GETINFO: return GetInfo(param);
    default: return 0;
    }
}

void StreamEditor::RaiseFailure() {
    if (!failure_) return;
    std::exception_ptr failure;
    std::swap(failure, failure_);
    std::rethrow_exception(failure);
}

bool StreamEditor::Finish() {
    while (written_ < read_) WriteOut(Slot(written_++));
    WriteRun();
    char last = output_.last();
    const bool written = output_.Flush() && input_.CopyRest(output_.stream(), last);
    lastByte_ = last;
    return written;
}

}  // namespace quillet::streaming
