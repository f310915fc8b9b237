/*
 * Keeps the segments, each a stretch of consecutive lines, beside a parallel list of their first
 * line numbers. Lookups try the last segment found and its neighbours before a binary search. Each
 * change must keep both lists the same length and in step, and leaves lastFound_ near the place
 * changed, where the next lookup is tried first.
 */
#include "editor/model/segment_table.h"

#include <algorithm>

#include "editor/model/vector_room.h"

namespace quillet::editor {

void SegmentTable::Reset(int lines) {
    Segment all;
    all.lines = lines;
    segments_.assign(1, all);
    firstLines_.assign(1, 0);
    lastFound_ = 0;
}

SegmentTable::LineInSegment SegmentTable::Search(int line) const {
    const auto inside = [&](size_t index) {
        return index < segments_.size() && firstLines_[index] <= line &&
               line < firstLines_[index] + segments_[index].lines;
    };
    size_t found = lastFound_;
    if (!inside(found)) {
        if (inside(found + 1)) {
            ++found;
        } else if (found > 0 && inside(found - 1)) {
            --found;
        } else {
            const auto after = std::upper_bound(firstLines_.begin(), firstLines_.end(), line);
            found = static_cast<size_t>(after - firstLines_.begin()) - 1;
        }
    }
    lastFound_ = found;
    return {found, line - firstLines_[found]};
}

void SegmentTable::Reserve(size_t extra) {
    ReserveRoom(segments_, extra);
    ReserveRoom(firstLines_, extra);
}

void SegmentTable::Replace(size_t first, size_t last, std::span<const Segment> with) {
    const size_t removed = last - first;
    // `with` must not point into segments_, whose elements are overwritten and moved below.
    if (with.size() > removed) Reserve(with.size() - removed);
    int delta = 0;
    // Summed before the old segments are overwritten.
    for (size_t i = first; i < last; ++i) delta -= segments_[i].lines;
    for (const Segment &segment : with) delta += segment.lines;

    const auto at = static_cast<std::ptrdiff_t>(first);
    const size_t common = std::min(removed, with.size());
    std::copy_n(with.begin(), common, segments_.begin() + at);
    if (with.size() > removed) {
        segments_.insert(segments_.begin() + at + static_cast<std::ptrdiff_t>(common),
                         with.begin() + static_cast<std::ptrdiff_t>(common), with.end());
        // The zeros only hold places; the loop below always reaches them.
        firstLines_.insert(firstLines_.begin() + at + static_cast<std::ptrdiff_t>(common),
                           with.size() - removed, 0);
    } else if (removed > with.size()) {
        segments_.erase(segments_.begin() + at + static_cast<std::ptrdiff_t>(common),
                        segments_.begin() + static_cast<std::ptrdiff_t>(last));
        firstLines_.erase(firstLines_.begin() + at + static_cast<std::ptrdiff_t>(common),
                          firstLines_.begin() + static_cast<std::ptrdiff_t>(last));
    }
    // Starts change for the new segments, and for all after them when the
    // line count did.
    const size_t end = delta == 0 ? first + with.size() : segments_.size();
    // With 5, 4 and 6 lines, replacing the middle segment by ones of 1 and 3 lines rewrites starts
    // 5 and 6 only; the last stays at 9.
    int32_t line = first == 0 ? 0 : firstLines_[first - 1] + segments_[first - 1].lines;
    for (size_t i = first; i < end; ++i) {
        firstLines_[i] = line;
        line += segments_[i].lines;
    }
    // Removing the tail can leave `first` one past the last segment.
    lastFound_ = std::min(first, segments_.size() - 1);
}

// Later first lines are not renumbered, so this suits a segment that is empty or whose lines a
// neighbour has already taken over.
void SegmentTable::Remove(size_t index) {
    segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(index));
    firstLines_.erase(firstLines_.begin() + static_cast<std::ptrdiff_t>(index));
    lastFound_ = index - 1;
}

void SegmentTable::SplitHeadLine(size_t index, uint32_t opsFirst, uint32_t opsCount) {
    // Fields are set where the segment lies: a copy made on the side and
    // stored back whole stalls on the parts just written.
    if (segments_[index].lines > 1) {
        Reserve(1);
        const auto at = static_cast<std::ptrdiff_t>(index);
        segments_.insert(segments_.begin() + at, segments_[index]);
        firstLines_.insert(firstLines_.begin() + at, firstLines_[index]);
        Segment &rest = segments_[index + 1];
        ++rest.origin;
        --rest.lines;
        ++firstLines_[index + 1];
        segments_[index].lines = 1;
        lastFound_ = index;
    }
    // Taken only after the insert, which can move the segments in memory. The rest keeps the ops
    // it had.
    Segment &head = segments_[index];
    head.opsFirst = opsFirst;
    head.opsCount = opsCount;
}

}  // namespace quillet::editor
