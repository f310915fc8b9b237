#pragma once
// Cuts loaded text into line records without copying it.
#include <cstddef>
#include <vector>

#include "editor/model/line_record.h"

namespace quillet::editor {

// Lines end at LF; "\r\n" is a CRLF ending, a lone CR is an ordinary byte.
// The last line has no ending (empty after a final line break). `dominant`
// is CRLF when most endings are CRLF, else LF. False when the text holds more
// lines, or a longer line, than an int can count; `lines` is then unspecified.
bool SplitIntoLines(const char *text, size_t size, std::vector<LineRecord> &lines,
                    LineEnding &dominant);

// The number of LF bytes, eight at a time (sizes the line table up front).
size_t CountLineFeeds(const char *text, size_t size);

}  // namespace quillet::editor
