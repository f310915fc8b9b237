/*
 * Collects small pieces in a 1 MiB buffer and passes them to a C stream in order. After a failed
 * write later ones are skipped; Finish reports it and must come last.
 */
#include "editor/model/buffered_file_writer.h"

namespace quillet::editor {

BufferedFileWriter::BufferedFileWriter(std::FILE *file)
    : file_(file), buffer_(std::make_unique_for_overwrite<char[]>(kBufferSize)) {}

void BufferedFileWriter::WriteLarge(const char *data, size_t size) {
    // Earlier bytes go out first to keep the order, which also empties the buffer for a smaller
    // piece.
    Flush();
    if (size >= kBufferSize) {
        WriteThrough(data, size);
        return;
    }
    std::memcpy(buffer_.get(), data, size);
    used_ = size;
}

bool BufferedFileWriter::Finish() {
    Flush();
    if (!failed_ && std::fflush(file_) != 0) failed_ = true;
    return !failed_;
}

void BufferedFileWriter::Flush() {
    if (used_ > 0) WriteThrough(buffer_.get(), used_);
    used_ = 0;
}

void BufferedFileWriter::WriteThrough(const char *data, size_t size) {
    if (!failed_ && std::fwrite(data, 1, size, file_) != size) failed_ = true;
}

}  // namespace quillet::editor
