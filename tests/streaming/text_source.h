#pragma once
// A text in memory as a byte source, and output gathered in memory.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "editor/streaming/byte_source.h"

namespace quillet::testing {

// Handed out at most `step` bytes a read. A failing source throws, once
// its text is handed out, where another would end.
class TextSource final : public streaming::ByteSource {
public:
    enum class End { Ends, Fails };
    explicit TextSource(std::string text, size_t step = SIZE_MAX, End end = End::Ends)
        : text_(std::move(text)), step_(step), end_(end) {}
    size_t Read(char *into, size_t size) override {
        const size_t count = std::min({size, step_, text_.size() - at_});
        if (count == 0 && size != 0 && end_ == End::Fails) {
            failed_ = true;
            throw std::runtime_error("the disk failed");
        }
        std::memcpy(into, text_.data() + at_, count);
        at_ += count;
        return count;
    }
    // Whether a read has failed; asked from any thread.
    bool Failed() const { return failed_; }

private:
    std::string text_;
    size_t step_;
    End end_;
    size_t at_ = 0;
    std::atomic<bool> failed_ = false;
};

class MemoryOutput {
public:
    MemoryOutput() : file_(open_memstream(&bytes_, &size_)) {}
    ~MemoryOutput() {
        std::fclose(file_);
        std::free(bytes_);
    }
    MemoryOutput(const MemoryOutput &) = delete;
    MemoryOutput &operator=(const MemoryOutput &) = delete;

    std::FILE *file() const { return file_; }
    std::string Written() {
        std::fflush(file_);
        return {bytes_, size_};
    }

private:
    char *bytes_ = nullptr;
    size_t size_ = 0;
    std::FILE *file_;
};

}  // namespace quillet::testing
