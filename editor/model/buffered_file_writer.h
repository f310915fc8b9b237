#pragma once
// Gathers many small writes into few large ones; large blocks go straight
// through.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>

namespace quillet::editor {

class BufferedFileWriter {
public:
    explicit BufferedFileWriter(std::FILE *file);
    BufferedFileWriter(const BufferedFileWriter &) = delete;
    BufferedFileWriter &operator=(const BufferedFileWriter &) = delete;

    void Write(const char *data, size_t size) {
        // Most pieces are a line or less: copied in while they fit.
        if (size <= kBufferSize - used_) {
            std::memcpy(buffer_.get() + used_, data, size);
            used_ += size;
            return;
        }
        WriteLarge(data, size);
    }
    // Writes out what is buffered; false when any write failed.
    bool Finish();

private:
    static constexpr size_t kBufferSize = size_t{1} << 20;

    void WriteLarge(const char *data, size_t size);
    void Flush();
    void WriteThrough(const char *data, size_t size);

    std::FILE *file_;
    std::unique_ptr<char[]> buffer_;
    size_t used_ = 0;
    bool failed_ = false;
};

}  // namespace quillet::editor
