#pragma once
// Gathers the model's small pieces (markers, edited lines) into one reused
// buffer; long stretches of the loaded text go to the sink as they are.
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
        if (size <= kBufferSize - used_ && size < kDirectSize) {
            std::memcpy(buffer_.get() + used_, data, size);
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

    void WriteLarge(const char *data, size_t size);
    void Flush();

    TextSink &sink_;
    std::unique_ptr<char[]> buffer_;
    size_t used_ = 0;
    bool failed_ = false;
};

}  // namespace quillet::editor
