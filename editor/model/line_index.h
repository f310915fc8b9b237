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

// Line feeds in the bytes, and whether every other byte is printable ASCII
// (no tab, CR or other control byte), in one pass.
struct TextScan {
    size_t lineFeeds = 0;
    bool plain = true;
};
TextScan ScanText(const char *text, size_t size);

class LineIndex {
public:
    struct IndexedLine {
        std::string_view text;  // without the ending
        LineEnding ending;
        size_t end;  // offset just past the ending
    };

    // False, with the index unchanged, when the text holds more lines (or a
    // longer line) than an int counts.
    bool Reset(std::string_view text);

    int LineCount() const { return count_; }
    // True when every line's characters are printable ASCII and every line
    // break is LF: each line is then text::LineKind::PlainAscii.
    bool Plain() const { return plain_; }
    // The indexed bytes: offsets count from here.
    const char *data() const { return text_.data(); }
    // `line` from 0 to LineCount() - 1.
    IndexedLine At(int line) const {
        if (line != lastLine_) Remember(line);
        return {{text_.data() + lastStart_, lastLength_}, lastEnding_, lastEnd_};
    }
    // Offset of a line's first byte; LineCount() gives the text's size.
    size_t StartOf(int line) const;
    // CRLF when most line breaks of the text are CRLF, else LF.
    LineEnding DominantEnding() const;

private:
    // Called for every line a walk reads: the common case, a line indexed
    // already, stays inline.
    void IndexThrough(int line) const {
        const size_t indexed = wide_ ? wideStarts_.size() : narrowStarts_.size();
        if (static_cast<size_t>(line) >= indexed) IndexAhead(line);
    }
    void IndexAhead(int line) const;
    // Makes `line` the one asked for last.
    void Remember(int line) const;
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
    bool plain_ = true;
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
