#pragma once
// Gathers the model's small pieces (markers, edited lines) into one reused
// buffer; long stretches of the loaded text go to the sink as they are. The
// buffer starts small, inside the object, and grows on the heap as it fills,
// so a short text allocates nothing.
#include <cstddef>
#include <cstring>
#include <memory>

#include "editor/model/text_sink.h"

namespace quillet::editor {

class TextOutput {
public:
    explicit TextOutput(TextSink &sink);
    TextOutput(const TextOutput &) = delete;
    TextOutput &operator=(const TextOutput &) = delete;

    void Write(const char *data, size_t size) {
        if (size <= capacity_ - used_ && size < kDirectSize) {
            std::memcpy(buffer_ + used_, data, size);
            used_ += size;
            return;
        }
        WriteLarge(data, size);
    }
    void WriteSpaces(size_t count);
    // Writes out what is buffered; false when any write failed.
    bool Finish();

private:
    // Small enough to stay in the cache while it fills.
    static constexpr size_t kBufferSize = size_t{1} << 18;
    static constexpr size_t kDirectSize = size_t{1} << 16;
    static constexpr size_t kFirstSize = size_t{1} << 12;

    void WriteLarge(const char *data, size_t size);
    // Room for `size` more bytes (at most kBufferSize): the buffer grown
    // while it is below its full size, else flushed.
    void MakeRoom(size_t size);
    void Flush();

    TextSink &sink_;
    char first_[kFirstSize];
    std::unique_ptr<char[]> grown_;
    char *buffer_ = first_;
    size_t capacity_ = kFirstSize;
    size_t used_ = 0;
    bool failed_ = false;
};

}  // namespace quillet::editor
