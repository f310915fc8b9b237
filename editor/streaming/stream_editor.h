#pragma once
// The host's editor commands (ECTL_*) served over a forward window of a
// text read as a stream: lines behind the walk are written out and
// dropped, lines ahead are read as the walk asks for them, and the line the
// walk stands on and the one above it are kept, so that its rereads and its
// one step back (closing a pair on the line above) are served. Memory holds
// the buffers and those two lines, never the text.
//
// It answers as the editor model does (editor/hosting/editor_service.h):
// positions count characters, a UTF-8 byte order mark at the start is not
// part of line 1, a column block takes each line's characters by screen
// cells, the block's ends and the cursor follow every insertion, and a
// line is padded with spaces up to an insertion past its end.
#include <climits>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "editor/hosting/editor_service.h"
#include "editor/model/editor_types.h"
#include "editor/streaming/line_reader.h"
#include "editor/streaming/output_buffer.h"

struct EditorSetPosition;

namespace quillet::streaming {

// An insertion that would make a line longer than its positions count;
// the text is not what was asked for, so it must not be kept.
class LineLimitPassed : public std::runtime_error {
public:
    explicit LineLimitPassed(const std::string &message) : std::runtime_error(message) {}
};

class StreamEditor final : public hosting::EditorCommands {
public:
    // `totalLines`: how many lines `input` holds, as LineReader cuts them.
    // A line may hold at most `maxLineBytes` bytes.
    StreamEditor(LineReader &input, std::FILE *out, int totalLines, int tabSize,
                 size_t maxLineBytes = INT_MAX);
    StreamEditor(const StreamEditor &) = delete;
    StreamEditor &operator=(const StreamEditor &) = delete;

    // Called for lines as they are read, in order (0-based number, text
    // without the byte order mark), from line 0 on; it gives the next line
    // it wants to see, so that the lines before that go past unwatched.
    using LineWatcher = std::function<int(int line, std::string_view text)>;
    void WatchLines(LineWatcher watcher) {
        watcher_ = std::move(watcher);
        watchedNext_ = 0;
    }

    // The block the next walk sees (it must lie at or after the window).
    // A stream block's end line may be past the text until SetBlockEnd.
    void SetBlock(const editor::Block &block);
    void SetBlockEnd(int line, int column);

    // Reads the next line into the window; false at the end of the text.
    bool Advance();

    int Serve(int command, void *param) noexcept override;

    // What went wrong inside a command (a read that failed, a line past the
    // limit), thrown once the walk is over; every command after it fails.
    void RaiseFailure();
    // Writes the window's lines and the rest of the text as it stands;
    // false on a write error (errno set).
    bool Finish();
    // The last byte written, NUL when nothing was.
    char LastByte() const { return lastByte_; }

private:
    // The longest insertion kept aside, not yet made into its line.
    static constexpr size_t kPendingRoom = OutputBuffer::kInsertedRoom;

    // A line as read: its text a view of the reader's bytes, followed by
    // its ending, until an edit makes the line its own copy. A short
    // insertion is kept aside (pending) until the text with it is asked
    // for or another insertion comes: the last insertion into a line is
    // made only as the line is written out. Its size is a power of two,
    // so that a slot is found with a shift.
    struct alignas(64) Line : InputLine {
        std::unique_ptr<char[]> edited;    // the text and its ending, once changed
        size_t room = 0;                   // the bytes `edited` holds
        bool pinned = false;               // the column block's span is known
        editor::LineSelection span;        // that span, moved by every edit
        uint32_t pendingAt = 0;            // the byte of `text` it goes before
        uint32_t pendingSize = 0;          // 0: nothing pending
        char pending[kPendingRoom];
        bool Edited() const { return text.data() == edited.get(); }
    };

    // Where line `number` (>= 0) is kept while in the window.
    Line &Slot(int number) { return window_[static_cast<unsigned>(number) % 2]; }
    // Line `number` from the window, reading up to it; null when it is
    // behind the window or past the text, or the read failed.
    Line *Fetch(int number) {
        return number >= written_ && number < read_ ? &Slot(number) : FetchAhead(number);
    }
    // Fetch of a line not read yet; null, with the failure kept, when
    // reading on failed.
    [[gnu::noinline]] Line *FetchAhead(int number) noexcept;
    [[gnu::always_inline]] inline Line *ReadTo(int number) noexcept;
    // Advance(), inlined where the walk reads on.
    [[gnu::always_inline]] inline bool ReadOn();
    // Writes out a line leaving the window: an unchanged one joins the run
    // of unchanged bytes.
    [[gnu::always_inline]] void WriteOut(const Line &line) {
        const std::string_view bytes{line.text.data(),
                                     line.text.size() + editor::EndingBytes(line.ending).size()};
        if (line.pendingSize == 0) {
            if (!line.Edited() && bytes.data() == run_.data() + run_.size() &&
                line.chunk == runChunk_) [[likely]] {
                run_ = {run_.data(), run_.size() + bytes.size()};
                return;
            }
        } else if (run_.empty()) [[likely]] {
            // The line around its insertion: no copy of its own.
            return output_.AppendInserted(bytes, line.pendingAt, line.pending, line.pendingSize);
        }
        WriteOutChanged(line);
    }
    [[gnu::noinline]] void WriteOutChanged(const Line &line);
    void WriteRun();
    // Puts `text` at byte `at` of the line, after spaces up to it.
    // False, with the failure kept, when no room could be had.
    bool Edit(Line &line, size_t at, std::string_view text) noexcept;
    // Makes the pending insertion into the line's text.
    bool MakePending(Line &line) noexcept;
    editor::LineSelection SelectionOn(int number, Line &line) const;
    // Found once a line, then kept as edits move it.
    editor::LineSelection ColumnSpanOn(Line &line) const;
    [[gnu::cold]] int RefuseLongLine() noexcept;
    // Keeps the failure being handled, unless one is kept already.
    [[gnu::cold]] void KeepFailure() noexcept;

    // The commands throw nothing: Serve() passes each call straight on.
    [[gnu::noinline]] int GetInfo(void *param) const noexcept;
    int GetString(void *param) noexcept;
    int SetPosition(const void *param) noexcept;
    // SetPosition() anywhere.
    [[gnu::noinline]] int PositionAny(const EditorSetPosition &position) noexcept;
    int InsertText(const void *param) noexcept;
    // InsertText() of any text anywhere.
    [[gnu::noinline]] int InsertAny(const char *inserted) noexcept;
    // Moves the block's edges and the cursor over an insertion of `size`
    // bytes at the cursor into `line`.
    void MoveEdges(Line &line, int size);

    LineReader &input_;
    OutputBuffer output_;
    int totalLines_;
    int tabSize_;
    size_t maxLineBytes_;
    LineWatcher watcher_;
    int watchedNext_ = INT_MAX;  // the next line the watcher wants
    editor::Block block_;
    editor::TextPosition cursor_;
    Line window_[2];   // line n in Slot(n)
    int read_ = 0;     // lines read so far
    int written_ = 0;  // lines written out so far
    // Unchanged lines written out as one piece, still in the reader's
    // chunk: appended to the output once an edited line or a gap comes,
    // or before the chunk is released.
    std::string_view run_;
    uint64_t runChunk_ = 0;
    uint64_t released_ = 0;  // the chunks before this one are released
    std::exception_ptr failure_;
    char lastByte_ = '\0';
};

}  // namespace quillet::streaming
