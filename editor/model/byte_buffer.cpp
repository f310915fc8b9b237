#include "editor/model/byte_buffer.h"

#include <cstring>

namespace quillet::editor {

ByteBuffer ByteBuffer::CopyOf(std::string_view bytes) {
    auto data = std::make_unique_for_overwrite<char[]>(bytes.size() + 1);
    if (!bytes.empty()) std::memcpy(data.get(), bytes.data(), bytes.size());
    return Own(std::move(data), bytes.size());
}

ByteBuffer ByteBuffer::Own(std::unique_ptr<char[]> data, size_t size) {
    ByteBuffer buffer;
    data[size] = '\0';
    buffer.owned_ = std::move(data);
    buffer.data_ = buffer.owned_.get();
    buffer.size_ = size;
    return buffer;
}

ByteBuffer ByteBuffer::Adopt(std::vector<char> bytes) {
    ByteBuffer buffer;
    buffer.size_ = bytes.size();
    bytes.push_back('\0');
    buffer.adopted_ = std::move(bytes);
    buffer.data_ = buffer.adopted_.data();
    return buffer;
}

}  // namespace quillet::editor
