/*
 * Finds the selected ranges while the text is being read and has each one walked in turn. The
 * editor calls See for the lines it reads, which puts ranges at the back of a queue, and WalkAll
 * takes them from the front. A walk may start before its range's end is known; Close then supplies
 * the end during the walk.
 */
#include "editor/app/cli/range_walks.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace quillet::app {

RangeWalks::RangeWalks(std::unique_ptr<LineSelector> selector, int userLines,
                       streaming::StreamEditor &editor)
    : selector_(std::move(selector)), userLines_(userLines), editor_(editor) {
    editor_.WatchLines([this](int line, std::string_view text) { return See(line, text); });
}

int RangeWalks::WalkAll(const std::function<void()> &walk) {
    int walked = 0;
    for (;;) {
        while (ranges_.empty() && !selector_->Done() && editor_.Advance()) {
        }
        if (ranges_.empty()) return walked;
        const Range range = ranges_.front();
        editor_.SetBlock({editor::BlockKind::Stream, range.first, 0,
                          range.last >= 0 ? range.last + 1 : INT_MAX, 0});
        walking_ = true;
        walk();
        walking_ = false;
        // The range stays in the queue until its walk is over: Close knows by a size of 1 that the
        // range it ends is the one being walked.
        ranges_.pop_front();
        ++walked;
    }
}

int RangeWalks::See(int line, std::string_view text) {
    if (line >= userLines_ || selector_->Done()) return INT_MAX;
    const LineMark mark = selector_->Mark(line + 1, text);
    const bool open = !ranges_.empty() && ranges_.back().last < 0;
    if (!mark.selected) {
        if (open) Close(line - 1);
    } else {
        if (!open) ranges_.push_back({line});
        if (mark.endsRange || line == userLines_ - 1) Close(line);
    }
    // The lines the mark decided change nothing; the last one closes a
    // range still open.
    const int64_t decided = std::min<int64_t>(mark.decidedUntil - 1, userLines_ - 1);
    return static_cast<int>(std::max<int64_t>(decided, line + 1));
}

void RangeWalks::Close(int last) {
    ranges_.back().last = last;
    // The range being walked ends on the line after its last.
    if (walking_ && ranges_.size() == 1) editor_.SetBlockEnd(last + 1, 0);
}

}  // namespace quillet::app
