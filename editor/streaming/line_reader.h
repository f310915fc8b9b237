#pragma once
// A byte source cut into lines as the host counts them: every LF ends a
// line (CRLF when a CR comes before it), and the text after the last LF is
// one more line, empty when the text ends with a line break.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string_view>

#include "editor/model/editor_types.h"
#include "editor/streaming/byte_source.h"

namespace quillet::streaming {

struct InputLine {
    std::string_view text;  // without its ending, which follows it in memory
    editor::LineEnding ending = editor::LineEnding::None;
    bool ascii = true;      // no byte of `text` has its top bit set
};

class LineReader {
public:
    explicit LineReader(ByteSource &source);

    // The next line; false once the last was handed out. The view stays
    // valid until the next call, which may move its bytes: Previous() then
    // views them, until the call after.
    bool Next(InputLine &line);
    // The text of the line handed out before the last one, where it is now.
    std::string_view Previous() const { return {buffer_.get() + previous_, previousLength_}; }
    // Writes the bytes no line has been handed out for, as they stand;
    // false on a write error (errno set). No line is handed out after.
    // `last` becomes the last byte written, if any.
    bool CopyRest(std::FILE *out, char &last);
    // Called before more bytes are read: the bytes of lines handed out
    // before the last two may be overwritten then.
    void BeforeReading(std::function<void()> call) { beforeReading_ = std::move(call); }

private:
    // Moves the line handed out last and what is unread to the front and
    // reads more; false at the end.
    bool Fill();
    // Finds the first byte with its top bit set from `from` on.
    void FindHighByte(size_t from);

    ByteSource &source_;
    std::function<void()> beforeReading_;
    std::unique_ptr<char[]> buffer_;
    size_t capacity_;
    size_t kept_ = 0;      // the start of the line handed out last
    size_t begin_ = 0;     // the first byte not handed out
    size_t end_ = 0;       // past the last byte read
    size_t highByte_ = 0;  // the first byte from begin_ on with its top bit set, or end_
    size_t previous_ = 0;  // the start of the line handed out before that one
    size_t previousLength_ = 0;
    size_t keptLength_ = 0;  // the length of the text handed out last
    bool sourceEnded_ = false;
    bool lastGiven_ = false;
};

}  // namespace quillet::streaming
