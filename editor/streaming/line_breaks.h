#pragma once
// What a stretch of a text holds of line breaks (LF bytes), summed so that
// stretches counted apart, in any order or in parallel, join into what
// counting them in one pass would give.
#include <cstddef>
#include <cstdint>

namespace quillet::streaming {

struct LineBreaks {
    uint64_t bytes = 0;
    int64_t count = 0;       // LF bytes
    uint64_t beforeFirst = 0;  // bytes before the first LF (all, without one)
    uint64_t afterLast = 0;    // bytes after the last LF (0 without one)
    char byteBeforeFirst = '\0';  // the byte just before the first LF, if any
    char lastByte = '\0';         // the stretch's last byte, if any
    // The first line that lies wholly between two LFs of the stretch and
    // is longer than the limit it was counted against (a CR before its LF
    // not counted): how many LFs come before it; -1 for none.
    int64_t longAfter = -1;
};

// The line breaks of [text, text + size); lines between them are checked
// against `limit` only where `size` passes it.
LineBreaks CountLineBreaks(const char *text, size_t size, uint64_t limit);

// `into` becomes the stretch `into` followed by `next`, with the line that
// crosses from one to the other checked against `limit`.
void Follow(LineBreaks &into, const LineBreaks &next, uint64_t limit);

}  // namespace quillet::streaming
