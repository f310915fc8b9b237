#pragma once
// The ranges --lines selects, found as the lines go past: each is one
// stream block of whole lines and one walk of the plug-in, in order, over
// the same stream. A range is walked once its first line is read; its end
// is given to the editor when its last line is read.
#include <deque>
#include <functional>
#include <memory>
#include <string_view>

#include "editor/app/cli/line_selector.h"
#include "editor/streaming/stream_editor.h"

namespace quillet::app {

class RangeWalks {
public:
    // Watches the lines `editor` reads; `userLines` is the text's count.
    RangeWalks(std::unique_ptr<LineSelector> selector, int userLines,
               streaming::StreamEditor &editor);

    // Calls `walk` once for each range with its block set; gives how many
    // there were.
    int WalkAll(const std::function<void()> &walk);

private:
    struct Range {
        int first;
        int last = -1;  // not read yet
    };

    // Marks the line; gives the next line to mark.
    int See(int line, std::string_view text);
    void Close(int last);

    std::unique_ptr<LineSelector> selector_;
    int userLines_;
    streaming::StreamEditor &editor_;
    std::deque<Range> ranges_;
    bool walking_ = false;
};

}  // namespace quillet::app
