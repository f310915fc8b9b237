#pragma once
// Loaded text: bytes that stay put while owned (line records point into
// them), followed by a NUL not counted in size().
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace quillet::editor {

class ByteBuffer {
public:
    ByteBuffer() = default;

    static ByteBuffer CopyOf(std::string_view bytes);
    // `data` holds `size` bytes and room for one more, the NUL written here.
    static ByteBuffer Own(std::unique_ptr<char[]> data, size_t size);
    // Takes the vector's storage; copies only when it has no room for the NUL.
    static ByteBuffer Adopt(std::vector<char> bytes);

    const char *data() const { return data_; }
    size_t size() const { return size_; }

private:
    std::unique_ptr<char[]> owned_;
    std::vector<char> adopted_;
    const char *data_ = "";
    size_t size_ = 0;
};

}  // namespace quillet::editor
