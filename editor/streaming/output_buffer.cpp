#include "editor/streaming/output_buffer.h"

#include <cerrno>

namespace quillet::streaming {

OutputBuffer::OutputBuffer(std::FILE *out)
    : out_(out), data_(std::make_unique_for_overwrite<char[]>(kSize)) {}

bool OutputBuffer::Flush() {
    if (used_ > 0 && !failed_ && std::fwrite(data_.get(), 1, used_, out_) != used_) failed_ = true;
    used_ = 0;
    return !failed_;
}

void OutputBuffer::AppendLarge(std::string_view bytes) {
    Flush();
    if (!failed_ && std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size()) failed_ = true;
    last_ = bytes.back();
}

}  // namespace quillet::streaming
