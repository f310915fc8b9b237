#pragma once
// Output gathered into large writes to a stream.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace quillet::streaming {

class OutputBuffer {
public:
    explicit OutputBuffer(std::FILE *out);

    void Append(std::string_view bytes) {
        if (bytes.empty()) return;
        if (bytes.size() > kSize - used_) return AppendLarge(bytes);
        std::memcpy(data_.get() + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
        last_ = bytes.back();
    }
    // Writes what is gathered; false once any write failed (errno set then).
    bool Flush();
    std::FILE *stream() const { return out_; }
    // The last byte appended, NUL before any.
    char last() const { return last_; }

private:
    static constexpr size_t kSize = size_t{1} << 17;
    void AppendLarge(std::string_view bytes);

    std::FILE *out_;
    std::unique_ptr<char[]> data_;
    size_t used_ = 0;
    char last_ = '\0';
    bool failed_ = false;
};

}  // namespace quillet::streaming
