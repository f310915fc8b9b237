#pragma once
// The text's lines as a sequence of segments. A segment is a run of loaded
// lines, consecutive in the loaded text and edited alike (often not at
// all), or one line whose characters the model keeps itself. An edit
// replaces the few segments around its lines; the loaded text is never
// copied.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "editor/model/editor_types.h"

namespace quillet::editor {

// A segment's ending: the loaded line's own, or one given.
enum class SegmentEnding : uint8_t { Loaded, None, Lf, CrLf };

inline SegmentEnding ToSegmentEnding(LineEnding ending) {
    switch (ending) {
    case LineEnding::Lf: return SegmentEnding::Lf;
    case LineEnding::CrLf: return SegmentEnding::CrLf;
    case LineEnding::None: break;
    }
    return SegmentEnding::None;
}

inline LineEnding ToLineEnding(SegmentEnding ending) {
    switch (ending) {
    case SegmentEnding::Lf: return LineEnding::Lf;
    case SegmentEnding::CrLf: return LineEnding::CrLf;
    case SegmentEnding::None:
    case SegmentEnding::Loaded: break;
    }
    return LineEnding::None;
}

struct Segment {
    int32_t origin = 0;          // loaded lines: the first one
    int32_t lines = 1;           // lines in the segment; 1 for kept characters
    const char *text = nullptr;  // kept characters, or null for loaded lines
    int32_t textLength = 0;
    uint32_t opsFirst = 0;  // the edits applied to every line, in the model's list
    uint32_t opsCount = 0;
    SegmentEnding ending = SegmentEnding::Loaded;

    bool loaded() const { return text == nullptr; }
    // The segment's line `offset` as a segment of its own.
    Segment Line(int offset) const {
        Segment line = *this;
        line.origin = origin + offset;
        line.lines = 1;
        return line;
    }
};

class SegmentTable {
public:
    struct LineInSegment {
        size_t segment;
        int offset;  // line within the segment
    };

    // `lines` loaded lines as they are.
    void Reset(int lines);

    int LineCount() const { return firstLines_.back() + segments_.back().lines; }
    size_t size() const { return segments_.size(); }
    const Segment &operator[](size_t index) const { return segments_[index]; }
    std::span<const Segment> Range(size_t first, size_t last) const {
        return std::span<const Segment>(segments_).subspan(first, last - first);
    }
    int FirstLine(size_t index) const { return firstLines_[index]; }

    // `line` from 0 to LineCount() - 1. Lines asked for in order are found
    // without a search.
    LineInSegment Locate(int line) const {
        const size_t found = lastFound_;
        if (found < segments_.size() && firstLines_[found] <= line &&
            line < firstLines_[found] + segments_[found].lines) {
            return {found, line - firstLines_[found]};
        }
        return Search(line);
    }

    // Makes room for `extra` more segments, so that the next replacements
    // growing the table by that many cannot fail.
    void Reserve(size_t extra);
    // Replaces segments [first, last) with `with` (not empty unless the
    // table keeps other segments).
    void Replace(size_t first, size_t last, std::span<const Segment> with);

    // The first line of segment `index` becomes the last of the one above
    // (which must continue into it); a segment left empty goes. Inline: the
    // walk moves line after line so.
    void MoveHeadLineUp(size_t index) {
        ++segments_[index - 1].lines;
        Segment &rest = segments_[index];
        ++rest.origin;
        ++firstLines_[index];
        if (--rest.lines == 0) Remove(index);
    }
    // Segment `index`, of one line, gives that line to the segment above
    // and takes the first line of the segment below, with no edits; the one
    // below must continue it and hold more than one line.
    void ShiftThrough(size_t index) {
        ++segments_[index - 1].lines;
        Segment &slot = segments_[index];
        Segment &below = segments_[index + 1];
        slot.origin = below.origin;
        slot.opsCount = 0;
        ++below.origin;
        --below.lines;
        ++firstLines_[index];
        ++firstLines_[index + 1];
    }
    // The first line of segment `index` becomes a segment of its own, before
    // the rest, with the edits given.
    void SplitHeadLine(size_t index, uint32_t opsFirst, uint32_t opsCount);

private:
    LineInSegment Search(int line) const;
    // Segment `index`, left empty, goes.
    void Remove(size_t index);

    std::vector<Segment> segments_;
    std::vector<int32_t> firstLines_;
    mutable size_t lastFound_ = 0;
};

}  // namespace quillet::editor
