#pragma once
// Where a streamed text's bytes come from, in order.
#include <cstddef>

namespace quillet::streaming {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `size` bytes into `into`; 0 at the end. Failures are thrown.
    virtual size_t Read(char *into, size_t size) = 0;
};

}  // namespace quillet::streaming
