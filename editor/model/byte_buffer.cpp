/*
 * Makes buffers from a copy, an array, a vector or bytes held elsewhere, all through Keep, which
 * pairs a pointer with an owner of any type. Own and Adopt also put a NUL after the counted bytes.
 */
#include "editor/model/byte_buffer.h"

#include <cstring>

namespace quillet::editor {

ByteBuffer &ByteBuffer::operator=(ByteBuffer &&other) noexcept {
    data_ = other.data_;
    size_ = other.size_;
    owner_ = std::move(other.owner_);
    other.data_ = "";
    other.size_ = 0;
    return *this;
}

ByteBuffer ByteBuffer::CopyOf(std::string_view bytes) {
    auto data = std::make_unique_for_overwrite<char[]>(bytes.size() + 1);
    if (!bytes.empty()) std::memcpy(data.get(), bytes.data(), bytes.size());
    return Own(std::move(data), bytes.size());
}

ByteBuffer ByteBuffer::Own(std::unique_ptr<char[]> data, size_t size) {
    data[size] = '\0';
    // Taken before the call, whose arguments may be evaluated in any order: the move empties
    // `data`.
    const char *bytes = data.get();
    return Keep(bytes, size, std::shared_ptr<const char[]>(std::move(data)));
}

ByteBuffer ByteBuffer::Adopt(std::vector<char> bytes) {
    const size_t size = bytes.size();
    bytes.push_back('\0');
    auto owner = std::make_shared<const std::vector<char>>(std::move(bytes));
    // The pointer is read from the vector in its final place, after push_back may have moved its
    // storage.
    return Keep(owner->data(), size, owner);
}

ByteBuffer ByteBuffer::Keep(const char *data, size_t size, std::shared_ptr<const void> owner) {
    ByteBuffer buffer;
    buffer.data_ = size == 0 ? "" : data;
    buffer.size_ = size;
    buffer.owner_ = std::move(owner);
    return buffer;
}

}  // namespace quillet::editor
