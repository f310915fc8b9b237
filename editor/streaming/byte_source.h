#pragma once
// Where a streamed text's bytes come from, in order.
#include <cstddef>
#include <cstdint>

#include "editor/streaming/line_breaks.h"

namespace quillet::streaming {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `size` bytes into `into`; 0 at the end. Failures are thrown.
    virtual size_t Read(char *into, size_t size) = 0;

    // Counts the line breaks of the bytes not read yet, to the end, without
    // handing them out, where the source can do it faster than reading them
    // in order; lines are checked against `limit`. False, having read
    // nothing, where it cannot. Failures are thrown.
    virtual bool CountRest(LineBreaks &rest, uint64_t limit) {
        (void)rest;
        (void)limit;
        return false;
    }

    enum class Copy { Unsupported, Done, WriteFailed };
    // Writes every byte not read yet straight to `fd`, without passing
    // through the caller, where the source can; `last` becomes the last byte
    // written, if any. WriteFailed leaves errno set; Unsupported writes
    // nothing, and the caller reads the bytes instead.
    virtual Copy CopyRest(int fd, char &last) {
        (void)fd;
        (void)last;
        return Copy::Unsupported;
    }
};

}  // namespace quillet::streaming
