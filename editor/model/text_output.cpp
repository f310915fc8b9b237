#include "editor/model/text_output.h"

#include <algorithm>

namespace quillet::editor {

TextOutput::TextOutput(TextSink &sink)
    : sink_(sink), buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)) {}

void TextOutput::Flush() {
    if (used_ != 0 && !failed_ && !sink_.Write(buffer_.get(), used_)) failed_ = true;
    used_ = 0;
}

void TextOutput::WriteLarge(const char *data, size_t size) {
    Flush();
    if (size >= kDirectSize) {
        if (!failed_ && !sink_.Write(data, size)) failed_ = true;
        return;
    }
    std::memcpy(buffer_.get(), data, size);
    used_ = size;
}

void TextOutput::WriteSpaces(size_t count) {
    while (count != 0) {
        if (used_ == kBufferSize) Flush();
        const size_t part = std::min(count, kBufferSize - used_);
        std::memset(buffer_.get() + used_, ' ', part);
        used_ += part;
        count -= part;
    }
}

bool TextOutput::Finish() {
    Flush();
    return !failed_;
}

}  // namespace quillet::editor
