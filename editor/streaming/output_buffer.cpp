/*
 * Gathers appended bytes in a ring of buffers that a writer thread empties in order. handed_ and
 * written_ only count up; their remainder by kBuffers picks the slot, and their difference is the
 * number of buffers still to be written. The first write error is kept, and later output is
 * dropped until Flush reports it. Flush lets the writer run dry before it writes the partly filled
 * buffer itself, so the two threads never write at once.
 */
#include "editor/streaming/output_buffer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace quillet::streaming {
namespace {

// Writes `size` bytes after what `out` holds: straight to its file, in
// whole writes, or through the stream where it has no file. 0, or errno.
int WriteAfter(std::FILE *out, const char *data, size_t size) {
    // Cleared so that an errno left by earlier calls is not returned as this write's error.
    errno = 0;
    const int fd = fileno(out);
    if (fd < 0) return std::fwrite(data, 1, size, out) == size ? 0 : (errno != 0 ? errno : EIO);
    // Bytes the stream still holds come earlier in the output, so they must reach the file before
    // the direct writes.
    if (std::fflush(out) != 0) return errno != 0 ? errno : EIO;
    while (size > 0) {
        const ssize_t wrote = write(fd, data, size);
        if (wrote < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as an error, or the loop might never end.
        if (wrote <= 0) return wrote < 0 ? errno : EIO;
        data += wrote;
        size -= static_cast<size_t>(wrote);
    }
    return 0;
}

}  // namespace

OutputBuffer::OutputBuffer(std::FILE *out) : out_(out) {
    // Only the first buffer is allocated now; Hand allocates the others when they are first
    // needed.
    buffers_[0].data = std::make_unique_for_overwrite<char[]>(kSize + kSlack);
    filling_ = buffers_[0].data.get();
}

OutputBuffer::~OutputBuffer() { StopWriter(); }

// Bytes in the buffer still being filled are not written here; that takes a Flush before
// destruction.
void OutputBuffer::StopWriter() {
    if (!writer_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    writer_.join();
}

void OutputBuffer::Write(const char *data, size_t size) {
    bool failed;
    {
        // The lock covers only the flag, so the caller can go on appending during a slow write.
        std::lock_guard lock(mutex_);
        failed = failed_;
    }
    if (failed || size == 0) return;
    const int error = WriteAfter(out_, data, size);
    if (error == 0) return;
    std::lock_guard lock(mutex_);
    failed_ = true;
    error_ = error;
}

void OutputBuffer::WriteHanded() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Stopping does not cut the work short: buffers already handed over are written first.
        changed_.wait(lock, [&] { return written_ < handed_ || stopping_; });
        if (written_ == handed_) return;  // stopping, and nothing is left
        const Buffer &buffer = buffers_[written_ % kBuffers];
        lock.unlock();
        Write(buffer.data.get(), buffer.used);
        lock.lock();
        // Counted only after the write, because this is what lets Hand fill the slot again.
        ++written_;
        changed_.notify_all();
    }
}

void OutputBuffer::Hand() {
    Buffer &full = buffers_[handed_ % kBuffers];
    full.used = used_;
    used_ = 0;
    if (!writer_.joinable()) {
        try {
            writer_ = std::thread([this] { WriteHanded(); });
        } catch (const std::system_error &) {
            // No thread to be had: the buffers are written here.
            Write(full.data.get(), full.used);
            // handed_ has not moved, so the same buffer is simply filled again.
            filling_ = full.data.get();
            return;
        }
    }
    Buffer *next;
    {
        std::unique_lock lock(mutex_);
        // full.used is set before this, as the writer may read it once the count is up. With 4
        // handed and 0 written, the wait below lasts until slot 0 is written.
        ++handed_;
        changed_.notify_all();
        // The next buffer is free once the writer is done with it.
        changed_.wait(lock, [&] { return handed_ - written_ < kBuffers; });
        next = &buffers_[handed_ % kBuffers];
    }
    if (!next->data) next->data = std::make_unique_for_overwrite<char[]>(kSize + kSlack);
    filling_ = next->data.get();
}

bool OutputBuffer::Flush() {
    if (writer_.joinable()) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return written_ == handed_; });
    }
    // After an earlier failure this writes nothing, and the gathered bytes are dropped.
    Write(filling_, used_);
    used_ = 0;
    std::lock_guard lock(mutex_);
    if (failed_) errno = error_;
    return !failed_;
}

void OutputBuffer::AppendLarge(std::string_view bytes) {
    // Read before the loop uses up the view; `bytes` must not be empty.
    last_ = bytes.back();
    while (!bytes.empty()) {
        // With 144 bytes of room, 1000 bytes split into 144 here and 856 in the next buffer. If
        // the buffer is already full, room is 0 and the first pass only hands it over.
        const size_t room = std::min(kSize - used_, bytes.size());
        std::memcpy(filling_ + used_, bytes.data(), room);
        used_ += room;
        bytes.remove_prefix(room);
        if (used_ == kSize) Hand();
    }
}

}  // namespace quillet::streaming
