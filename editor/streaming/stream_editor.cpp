#include "editor/streaming/stream_editor.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "editor/model/text_change.h"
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
};

InsertedText Measured(const char *inserted) {
    unsigned char any = 0;
    bool lineBreak = false;
    const char *at = inserted;
    for (; *at != '\0'; ++at) {
        lineBreak |= *at == '\r' || *at == '\n';
        any |= static_cast<unsigned char>(*at);
    }
    return {{inserted, static_cast<size_t>(at - inserted)}, lineBreak, (any & 0x80u) == 0};
}

}  // namespace

StreamEditor::StreamEditor(LineReader &input, std::FILE *out, int totalLines, int tabSize,
                           size_t maxLineBytes)
    : input_(input), output_(out), totalLines_(totalLines), tabSize_(tabSize),
      maxLineBytes_(maxLineBytes) {
    input_.BeforeReading([this] { WriteRun(); });
}

void StreamEditor::SetBlock(const Block &block) {
    block_ = block;
    // Spans are the new block's.
    for (Line &line : window_) line.pinned = false;
}

void StreamEditor::SetBlockEnd(int line, int column) {
    block_.endLine = line;
    block_.endColumn = column;
}

bool StreamEditor::Advance() {
    if (read_ >= totalLines_) return false;
    // The reader keeps only the line it handed out last.
    if (read_ - written_ == 2) WriteOut(Slot(written_++));
    // Read straight into the window.
    Line &line = Slot(read_);
    const bool got = input_.Next(line);
    if (read_ > written_) {
        Line &above = Slot(read_ - 1);
        // Its bytes may have moved; its text is theirs but for a byte order mark.
        const std::string_view moved = input_.Previous();
        if (!above.Edited()) above.text = moved.substr(moved.size() - above.text.size());
    }
    if (!got) return false;
    if (read_ == 0 && line.text.starts_with(editor::kByteOrderMark)) {
        // Kept aside, as the editor does, and written first.
        line.text.remove_prefix(editor::kByteOrderMark.size());
        line.ascii = text::IsAscii(line.text);
        output_.Append(editor::kByteOrderMark);
    }
    line.pinned = false;
    if (read_ >= watchedNext_) watchedNext_ = watcher_(read_, line.text);
    ++read_;
    return true;
}

StreamEditor::Line *StreamEditor::FetchAhead(int number) {
    if (number < written_ || number >= totalLines_) return nullptr;
    while (read_ <= number) {
        if (!Advance()) return nullptr;
    }
    return &Slot(number);
}

void StreamEditor::WriteOut(const Line &line) {
    // The text and its ending, one after the other in memory.
    const std::string_view bytes{line.text.data(),
                                 line.text.size() + editor::EndingBytes(line.ending).size()};
    if (line.Edited()) {
        if (!run_.empty()) WriteRun();
        return output_.Append(bytes);
    }
    if (bytes.data() != run_.data() + run_.size()) {
        WriteRun();
        run_ = bytes;
        return;
    }
    run_ = {run_.data(), run_.size() + bytes.size()};
}

void StreamEditor::WriteRun() {
    output_.Append(run_);
    run_ = {};
}

void StreamEditor::Edit(Line &line, size_t at, std::string_view text) {
    const size_t size = line.text.size();
    const size_t head = std::min(at, size);
    const size_t ending = editor::EndingBytes(line.ending).size();
    const size_t tail = size - head + ending;
    const size_t edited = at + text.size() + tail;
    const char *from = line.text.data();
    char *into = line.edited.get();
    std::unique_ptr<char[]> larger;
    if (!line.Edited() || edited > line.room) {
        if (edited > line.room) {
            line.room = std::max({edited, 2 * line.room, size_t{256}});
            larger = std::make_unique_for_overwrite<char[]>(line.room);
            into = larger.get();
        }
        if (head > 0) std::memcpy(into, from, head);
    }
    // The tail first: in place, it moves up over itself.
    std::memmove(into + at + text.size(), from + head, tail);
    if (at > head) std::memset(into + head, ' ', at - head);
    // Markers are a few bytes.
    for (size_t byte = 0; byte < text.size(); ++byte) into[at + byte] = text[byte];
    if (larger) line.edited = std::move(larger);
    line.text = {line.edited.get(), edited - ending};
}

LineSelection StreamEditor::ColumnSpanOn(Line &line) const {
    if (!line.pinned) {
        const text::ColumnSpan span =
            text::ColumnSpanOn(line.text, block_.startColumn, block_.endColumn, tabSize_);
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

int StreamEditor::GetInfo(void *param) const {
    auto *info = static_cast<EditorInfo *>(param);
    if (info == nullptr) return 0;
    *info = EditorInfo{};
    info->TotalLines = totalLines_;
    info->BlockType = hosting::BlockTypeOf(block_);
    info->BlockStartLine = block_.kind == BlockKind::None ? 0 : block_.startLine;
    return 1;
}

int StreamEditor::GetString(void *param) {
    auto *string = static_cast<EditorGetString *>(param);
    if (string == nullptr) return 0;
    Line *line = Fetch(string->StringNumber);
    if (line == nullptr) return 0;
    const std::string_view text = line->text;
    const LineSelection selection = SelectionOn(string->StringNumber, *line);
    string->StringText = text.data();
    string->StringEOL = editor::EndingText(line->ending);
    string->StringLength = line->ascii ? static_cast<int>(text.size()) : text::CharCount(text);
    string->SelStart = text::CharOfSelection(text, line->ascii, selection.start);
    string->SelEnd = text::CharOfSelection(text, line->ascii, selection.end);
    return 1;
}

int StreamEditor::SetPosition(const void *param) {
    const auto *position = static_cast<const EditorSetPosition *>(param);
    if (position == nullptr || position->CurPos < 0) return 0;
    const Line *line = Fetch(position->CurLine);
    if (line == nullptr) return 0;
    const int byte =
        line->ascii ? position->CurPos : text::ByteOfChar(line->text, position->CurPos);
    cursor_ = {position->CurLine, byte};
    return 1;
}

int StreamEditor::InsertText(const void *param) {
    const auto *inserted = static_cast<const char *>(param);
    if (inserted == nullptr) return 0;
    Line *line = Fetch(cursor_.line);
    const InsertedText measured = Measured(inserted);
    const std::string_view text = measured.text;
    if (line == nullptr || measured.lineBreak) return 0;
    if (text.empty()) return 1;
    const auto at = static_cast<size_t>(cursor_.pos);
    const size_t before = std::max(line->text.size(), at);
    if (text.size() > maxLineBytes_ || before > maxLineBytes_ - text.size()) {
        if (!failure_) {
            failure_ = std::make_exception_ptr(LineLimitPassed(
                "line " + std::to_string(cursor_.line + 1) + " would be longer than " +
                std::to_string(maxLineBytes_) + " bytes with its markers, the most a line holds"));
        }
        return 0;
    }
    const editor::TextChange change{editor::TextChange::Kind::Insert, cursor_.line, cursor_.pos,
                                    static_cast<int>(text.size())};
    if (block_.kind == BlockKind::Column && cursor_.line >= block_.startLine &&
        cursor_.line <= block_.endLine) {
        // The line keeps the characters it covered, moved as columns move.
        const LineSelection old = ColumnSpanOn(*line);
        line->span = {editor::MapColumn(old.start, change), editor::MapColumn(old.end, change)};
    } else if (block_.kind == BlockKind::Stream) {
        if (block_.startLine == cursor_.line) {
            block_.startColumn = editor::MapColumn(block_.startColumn, change);
        }
        if (block_.endLine == cursor_.line) {
            block_.endColumn = editor::MapColumn(block_.endColumn, change);
        }
    }
    Edit(*line, at, text);
    line->ascii = line->ascii && measured.ascii;
    cursor_.pos = editor::MapColumn(cursor_.pos, change);
    return 1;
}

int StreamEditor::Serve(int command, void *param) noexcept {
    // After a failure the window may not be whole, and nothing of the walk
    // is kept: every command fails.
    if (failure_) return 0;
    try {
        switch (command) {
        case ECTL_GETINFO: return GetInfo(param);
        case ECTL_GETSTRING: return GetString(param);
        case ECTL_SETPOSITION: return SetPosition(param);
        case ECTL_INSERTTEXT: return InsertText(param);
        default: return 0;
        }
    } catch (...) {
        // Reading on fails the command; the failure is raised after the walk.
        if (!failure_) failure_ = std::current_exception();
    }
    return 0;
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
