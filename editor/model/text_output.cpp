/*
 * Keeps output in order while choosing between copying into the buffer and handing bytes straight
 * to the sink. A sink failure is remembered, later output is dropped, and Finish reports it.
 */
#include "editor/model/text_output.h"

#include <algorithm>

namespace quillet::editor {

TextOutput::TextOutput(TextSink &sink) : sink_(sink) {}

void TextOutput::MakeRoom(size_t size) {
    if (capacity_ == kBufferSize) {
        Flush();
        return;
    }
    size_t grown = capacity_ * 2;
    while (grown < kBufferSize && grown - used_ < size) grown *= 2;
    // With 4096 bytes of capacity, 4000 used and 10000 wanted, 8192 is too small and 16384 is
    // taken.
    grown = std::min(grown, kBufferSize);
    if (grown - used_ < size) Flush();
    auto buffer = std::make_unique_for_overwrite<char[]>(grown);
    std::memcpy(buffer.get(), buffer_, used_);
    // Only after the copy, since buffer_ may point into the block this assignment frees.
    grown_ = std::move(buffer);
    buffer_ = grown_.get();
    capacity_ = grown;
}

void TextOutput::Flush() {
    if (used_ != 0 && !failed_ && !sink_.Write(buffer_, used_)) failed_ = true;
    used_ = 0;
}

void TextOutput::WriteLarge(const char *data, size_t size) {
    if (size >= kDirectSize) {
        // Buffered bytes come earlier in the text, so they must go out first.
        Flush();
        if (!failed_ && !sink_.Write(data, size)) failed_ = true;
        return;
    }
    MakeRoom(size);
    std::memcpy(buffer_ + used_, data, size);
    used_ += size;
}

void TextOutput::WriteSpaces(size_t count) {
    while (count != 0) {
        if (used_ == capacity_) MakeRoom(std::min(count, kBufferSize));
        const size_t part = std::min(count, capacity_ - used_);
        std::memset(buffer_ + used_, ' ', part);
        used_ += part;
        count -= part;
    }
}

bool TextOutput::Finish() {
    Flush();
    return !failed_;
}

}  // namespace quillet::editor
