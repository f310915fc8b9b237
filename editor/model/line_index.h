#pragma once
// Where the lines of the loaded text start: counted at load, indexed as
// lines are first asked for (a walk over the first lines of a large file
// never indexes the rest), and never rebuilt. Four bytes a line below
// 4 GiB of text, eight above.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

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
    // `line` from 0 to LineCount() - 1. Inline: a walk asks for every line.
    IndexedLine At(int line) const {
        const bool last = line + 1 >= count_;
        IndexThrough(last ? line : line + 1);
        const size_t start = Indexed(line);
        if (last) return {text_.substr(start), LineEnding::None};
        const size_t next = Indexed(line + 1);
        size_t contentEnd = next - 1;
        LineEnding ending = LineEnding::Lf;
        if (contentEnd > start && text_[contentEnd - 1] == '\r') {
            --contentEnd;
            ending = LineEnding::CrLf;
        }
        return {{text_.data() + start, contentEnd - start}, ending};
    }
    // Offset of a line's first byte; LineCount() gives the text's size.
    size_t StartOf(int line) const;
    // CRLF when most line breaks of the text are CRLF, else LF.
    LineEnding DominantEnding() const;

private:
    // Called for every line a walk reads: the common case, a line indexed
    // already, stays inline.
    void IndexThrough(int line) const {
        if (static_cast<size_t>(line) >= indexed_) IndexAhead(line);
    }
    void IndexAhead(int line) const;
    template <class Start>
    void IndexAheadInto(Start *starts, int line) const;
    size_t Indexed(int line) const {
        return wide_ ? static_cast<size_t>(wideStarts_[static_cast<size_t>(line)])
                     : narrowStarts_[static_cast<size_t>(line)];
    }

    std::string_view text_;
    int count_ = 1;
    bool wide_ = false;
    bool plain_ = true;
    // Starts of lines 0 .. indexed_ - 1, in room for every line taken at
    // once: pages are taken only as starts are written.
    std::unique_ptr<uint32_t[]> narrowStarts_ = std::make_unique<uint32_t[]>(1);
    std::unique_ptr<uint64_t[]> wideStarts_;
    mutable size_t indexed_ = 1;
    mutable int8_t dominant_ = -1;  // -1 until asked for
};

}  // namespace quillet::editor
