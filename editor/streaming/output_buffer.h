#pragma once
// Output gathered into large writes to a stream. Once a buffer fills, a
// writer thread of its own writes the buffers in the order they filled
// while the caller goes on filling the next: writing overlaps the work
// that makes the output, and memory stays a few buffers.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "editor/streaming/small_copy.h"

namespace quillet::streaming {

class OutputBuffer {
public:
    explicit OutputBuffer(std::FILE *out);
    // Waits for the buffers already handed to the writer.
    ~OutputBuffer();
    OutputBuffer(const OutputBuffer &) = delete;
    OutputBuffer &operator=(const OutputBuffer &) = delete;

    void Append(std::string_view bytes) {
        if (bytes.empty()) return;
        if (bytes.size() > kSize - used_) return AppendLarge(bytes);
        MoveBytes(filling_ + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
        last_ = bytes.back();
    }
    // Append of bytes in a buffer with slack (editor/streaming/small_copy.h).
    void AppendWithSlack(std::string_view bytes) {
        if (bytes.size() > kSize - used_ || bytes.empty()) [[unlikely]] return Append(bytes);
        OwnAhead();
        MoveWithSlack(filling_ + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
        last_ = bytes.back();
    }
    // `bytes` (in a buffer with slack) with `inserted` (kInsertedRoom bytes
    // readable) put in before byte `at`.
    static constexpr size_t kInsertedRoom = 32;
    [[gnu::always_inline]] void AppendInserted(std::string_view bytes, size_t at, const char *inserted,
                                               size_t size) {
        const size_t total = bytes.size() + size;
        if (total > kSize - used_ || bytes.size() > kSlack || bytes.empty()) [[unlikely]] {
            AppendWithSlack(bytes.substr(0, at));
            Append({inserted, size});
            return AppendWithSlack(bytes.substr(at));
        }
        OwnAhead();
        // Each copy goes over what the one before put past its end.
        char *into = filling_ + used_;
        CopyWhole<kSlack>(into, bytes.data());
        CopyWhole<kInsertedRoom>(into + at, inserted);
        CopyWhole<kSlack>(into + at + size, bytes.data() + at);
        used_ += total;
        last_ = bytes.back();
    }
    // Writes what is gathered and waits until every byte appended is
    // written; false once any write failed (errno set then). The stream is
    // the caller's again until the next Append.
    bool Flush();
    std::FILE *stream() const { return out_; }
    // The last byte appended, NUL before any.
    char last() const { return last_; }

private:
    static constexpr size_t kSize = size_t{1} << 18;
    static constexpr size_t kBuffers = 4;
    // How far ahead of the bytes appended their buffer is asked for.
    static constexpr size_t kOwnAhead = 4096;

    // The writer thread was the last to read a buffer that is filled
    // again, so a store into it waits for its cache line to come back.
    // Asking for the line to be owned for writing a page ahead of the
    // appends, a line at a time, takes that wait off the caller. A hint
    // only: it never faults, past the buffer's end included.
    void OwnAhead() const {
        const std::uintptr_t ahead = reinterpret_cast<std::uintptr_t>(filling_ + used_) + kOwnAhead;
#if defined(__x86_64__) || defined(__i386__)
        asm volatile("prefetchw (%0)" ::"r"(ahead));
#else
        __builtin_prefetch(reinterpret_cast<const void *>(ahead), 1);
#endif
    }

    struct Buffer {
        std::unique_ptr<char[]> data;
        size_t used = 0;
    };

    void AppendLarge(std::string_view bytes);
    // Gives the full buffer to the writer and takes the next free one.
    void Hand();
    // Writes one buffer to the stream, unless a write failed before.
    void Write(const char *data, size_t size);
    void WriteHanded();
    void StopWriter();

    std::FILE *out_;
    Buffer buffers_[kBuffers];
    char *filling_;     // the data of buffers_[handed_ % kBuffers]
    size_t used_ = 0;   // bytes in it
    char last_ = '\0';

    // Shared with the writer thread, under mutex_.
    std::mutex mutex_;
    std::condition_variable changed_;
    size_t handed_ = 0;   // buffers handed to the writer so far
    size_t written_ = 0;  // buffers it has written
    bool stopping_ = false;
    bool failed_ = false;
    int error_ = 0;  // errno of the failed write
    std::thread writer_;  // started with the first full buffer
};

}  // namespace quillet::streaming
