#pragma once
// A byte source cut into lines as the host counts them: every LF ends a
// line (CRLF when a CR comes before it), and the text after the last LF is
// one more line, empty when the text ends with a line break.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

#include "editor/model/editor_types.h"
#include "editor/streaming/byte_source.h"

namespace quillet::streaming {

struct InputLine {
    std::string_view text;  // without its ending
    editor::LineEnding ending = editor::LineEnding::None;
};

class LineReader {
public:
    explicit LineReader(ByteSource &source);

    // The next line; false once the last was handed out. The view stays
    // valid until the next call.
    bool Next(InputLine &line);
    // Writes the bytes no line has been handed out for, as they stand;
    // false on a write error (errno set). No line is handed out after.
    // `last` becomes the last byte written, if any.
    bool CopyRest(std::FILE *out, char &last);

private:
    // Moves what is unread to the front and reads more; false at the end.
    bool Fill();

    ByteSource &source_;
    std::unique_ptr<char[]> buffer_;
    size_t capacity_;
    size_t begin_ = 0;  // the first byte not handed out
    size_t end_ = 0;    // past the last byte read
    bool sourceEnded_ = false;
    bool lastGiven_ = false;
};

}  // namespace quillet::streaming
