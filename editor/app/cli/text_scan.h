#pragma once
// The pass over a text before it is commented: how many lines it has, that
// every line fits the editor's 32-bit positions, and the few lines the
// named block needs to be checked against the text (its first and last
// line).
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/app/cli/text_ranges.h"
#include "editor/model/editor_types.h"
#include "editor/streaming/byte_source.h"

namespace quillet::app {

// What the pass keeps, lines counted from 0; -1 for none.
struct ScanQuestions {
    int keptLines[2] = {-1, -1};  // texts kept, up to keptBytes of each
    // Enough bytes to hold a number of characters, however they are encoded.
    size_t keptBytes = SIZE_MAX;
};

class ScannedText final : public TextFacts {
public:
    // As the host counts lines: "a\n" has two, the second empty.
    int LineCount() const { return lines_; }
    int UserLineCount() const override { return userLines_; }
    std::string_view LineText(int line) const override;

private:
    friend ScannedText ScanText(streaming::ByteSource &source, const ScanQuestions &questions,
                                const std::string &name);
    int lines_ = 0;
    int userLines_ = 0;
    ScanQuestions questions_;
    std::string kept_[2];
};

// The most bytes a line's reading may hold before it is refused: a line's
// most, and room for a CRLF's CR and a byte order mark.
inline constexpr uint64_t kMostLineBytesRead = uint64_t{INT_MAX} + 1 + editor::kByteOrderMark.size();

// Throws the CommandError for line `line` (from 0) of `name` being longer
// than a line's positions count.
[[noreturn]] void RefuseLongLine(const std::string &name, int64_t line);

// Reads `source` to its end. Throws CommandError, naming the text `name`,
// for more lines, or a longer line, than the editor's positions count.
ScannedText ScanText(streaming::ByteSource &source, const ScanQuestions &questions,
                     const std::string &name);

}  // namespace quillet::app
