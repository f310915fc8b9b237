#pragma once
// The text as it was read: bytes that stay where they are while the buffer
// is owned (the model's lines point into them), whoever holds them: a block
// read into memory, a vector, or a mapping of the file.
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace quillet::editor {

class ByteBuffer {
public:
    ByteBuffer() = default;
    ByteBuffer(ByteBuffer &&other) noexcept { *this = std::move(other); }
    ByteBuffer &operator=(ByteBuffer &&other) noexcept;
    ByteBuffer(const ByteBuffer &) = delete;
    ByteBuffer &operator=(const ByteBuffer &) = delete;

    static ByteBuffer CopyOf(std::string_view bytes);
    // The first `size` bytes of `data`, which has room for one more: the NUL
    // written after them (as after a copy or a vector taken).
    static ByteBuffer Own(std::unique_ptr<char[]> data, size_t size);
    // Takes the vector's storage (copied only when it has no room for the NUL).
    static ByteBuffer Adopt(std::vector<char> bytes);
    // Bytes that `owner` keeps in place (a mapping, say) until the buffer
    // and every buffer moved from it are gone.
    static ByteBuffer Keep(const char *data, size_t size, std::shared_ptr<const void> owner);

    const char *data() const { return data_; }
    size_t size() const { return size_; }
    std::string_view view() const { return {data_, size_}; }

private:
    const char *data_ = "";
    size_t size_ = 0;
    std::shared_ptr<const void> owner_;
};

}  // namespace quillet::editor
