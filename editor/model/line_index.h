#pragma once
// Where the lines of the loaded text start: counted at load, indexed as
// lines are first asked for (a walk over the first lines of a large file
// never indexes the rest), and never rebuilt. Four bytes a line below
// 4 GiB of text, eight above.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "editor/model/editor_types.h"

namespace quillet::editor {

// Line feeds in the bytes.
size_t CountLineFeeds(const char *text, size_t size);

class LineIndex {
public:
    struct Line {
        std::string_view text;  // without the ending
        LineEnding ending;
        size_t end;  // offset just past the ending
    };

    // False, with the index unchanged, when the text holds more lines (or a
    // longer line) than an int counts.
    bool Reset(std::string_view text);

    int LineCount() const { return count_; }
    // The indexed bytes: offsets count from here.
    const char *data() const { return text_.data(); }
    // `line` from 0 to LineCount() - 1.
    Line At(int line) const;
    // Offset of a line's first byte; LineCount() gives the text's size.
    size_t StartOf(int line) const;
    // CRLF when most line breaks of the text are CRLF, else LF.
    LineEnding DominantEnding() const;

private:
    void IndexThrough(int line) const;
    void Push(size_t start) const {
        if (wide_) {
            wideStarts_.push_back(start);
        } else {
            narrowStarts_.push_back(static_cast<uint32_t>(start));
        }
    }
    size_t Indexed(int line) const {
        return wide_ ? static_cast<size_t>(wideStarts_[static_cast<size_t>(line)])
                     : narrowStarts_[static_cast<size_t>(line)];
    }

    std::string_view text_;
    int count_ = 1;
    bool wide_ = false;
    // Starts of lines 0 .. indexed - 1.
    mutable std::vector<uint32_t> narrowStarts_{0};
    mutable std::vector<uint64_t> wideStarts_;
    mutable int8_t dominant_ = -1;  // -1 until asked for
    // The line asked for last: a walk asks for each line a few times. Kept
    // field by field, read back as written.
    mutable int lastLine_ = -1;
    mutable size_t lastStart_ = 0;
    mutable size_t lastLength_ = 0;
    mutable size_t lastEnd_ = 0;
    mutable LineEnding lastEnding_ = LineEnding::None;
};

}  // namespace quillet::editor
