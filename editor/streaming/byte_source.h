#pragma once
// Where a streamed text's bytes come from, in order.
#include <cstddef>

namespace quillet::streaming {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `size` bytes into `into`; 0 at the end. Failures are thrown.
    virtual size_t Read(char *into, size_t size) = 0;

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
