/*
 * Moves hive bytes between a file descriptor or a caller's memory and the code that reads and
 * forms lines. A source shows its input through a window: HiveSourceFill slides the unread tail to
 * the front and reads more behind it, while HiveSourceCopyRange leaves window and cursor alone. A
 * sink gathers small pieces in its buffer, so output to a descriptor is complete only after
 * HiveSinkFlush. Errors stick in the failed flags, which lets a caller put many pieces and ask
 * once at the end.
 */
#include "platform/registry/hive_stream.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

#include "platform/posix/system_calls.h"

void HiveSourceFromFd(HiveSource *source, int fd) {
    source->fd = fd;
    source->window = source->buffer;
    source->position = 0;
    source->length = 0;
    source->windowOffset = 0;
    source->drained = false;
    source->failed = false;
}

void HiveSourceFromMemory(HiveSource *source, const uint8_t *bytes, size_t size) {
    source->fd = -1;
    source->window = bytes;
    source->position = 0;
    source->length = size;
    source->windowOffset = 0;
    // The window already holds the whole input, so HiveSourceFill must never try to refill it.
    source->drained = true;
    source->failed = false;
}

// count must not exceed the buffer size: a full buffer leaves no room to read into, and the
// resulting 0 is taken for the end.
bool HiveSourceFill(HiveSource *source, size_t count) {
    while (source->length - source->position < count) {
        if (source->drained) return false;
        // Keep the unread tail and refill the buffer behind it.
        const size_t kept = source->length - source->position;
        // With position 4095, length 4096 and count 2, one byte moves to the front and the read
        // continues at input offset 4096.
        std::memmove(source->buffer, source->buffer + source->position, kept);
        source->windowOffset += source->position;
        source->position = 0;
        source->length = kept;
        const ssize_t got =
            quillet::posix::Calls().pread(source->fd, source->buffer + kept, sizeof source->buffer - kept,
                  static_cast<off_t>(source->windowOffset + kept));
        if (got < 0) {
            // Position is 0 by now, so going round again moves nothing and repeats the same read.
            if (errno == EINTR) continue;
            source->failed = true;
            // Stops further reads after an error; failed is what tells this from a plain end.
            source->drained = true;
            return false;
        }
        if (got == 0) source->drained = true;
        source->length += static_cast<size_t>(got);
    }
    return true;
}

bool HiveSourceCopyRange(HiveSource *source, uint64_t from, uint64_t to, HiveSink *sink) {
    if (source->fd < 0) {
        if (to > source->length || from > to) return false;
        HiveSinkPut(sink, source->window + from, static_cast<size_t>(to - from));
        return true;
    }
    uint8_t piece[kHiveStreamBufferSize];
    while (from < to) {
        size_t want = sizeof piece;
        if (to - from < want) want = static_cast<size_t>(to - from);
        const ssize_t got = quillet::posix::Calls().pread(source->fd, piece, want, static_cast<off_t>(from));
        if (got < 0 && errno == EINTR) continue;
        // 0 means the file ends before `to`; pieces already put stay in the sink.
        if (got <= 0) return false;
        HiveSinkPut(sink, piece, static_cast<size_t>(got));
        from += static_cast<uint64_t>(got);
    }
    return true;
}

void HiveSinkToFd(HiveSink *sink, int fd) {
    sink->fd = fd;
    sink->memory = nullptr;
    sink->memoryCapacity = 0;
    sink->written = 0;
    sink->buffered = 0;
    sink->failed = false;
}

void HiveSinkToMemory(HiveSink *sink, uint8_t *memory, size_t capacity) {
    HiveSinkToFd(sink, -1);
    sink->memory = memory;
    sink->memoryCapacity = capacity;
}

namespace {

void WriteAll(HiveSink *sink, const uint8_t *bytes, size_t count) {
    while (count > 0 && !sink->failed) {
        const ssize_t done = quillet::posix::Calls().write(sink->fd, bytes, count);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            sink->failed = true;
            return;
        }
        bytes += done;
        count -= static_cast<size_t>(done);
    }
}

// The buffer is emptied even when the write failed; the loss shows only in failed.
void DrainBuffer(HiveSink *sink) {
    WriteAll(sink, sink->buffer, sink->buffered);
    sink->buffered = 0;
}

}  // namespace

void HiveSinkPut(HiveSink *sink, const void *bytes, size_t count) {
    const uint8_t *from = static_cast<const uint8_t *>(bytes);
    const uint64_t offset = sink->written;
    sink->written += count;
    if (sink->failed || count == 0) return;
    if (sink->fd < 0) {
        // In memory a piece is stored whole or not at all.
        if (offset + count > sink->memoryCapacity) {
            sink->failed = true;
            return;
        }
        std::memcpy(sink->memory + offset, from, count);
        return;
    }
    if (sink->buffered + count > sizeof sink->buffer) DrainBuffer(sink);
    // The buffer is empty here: with a count this large, any buffered byte would have caused the
    // drain above, so order is kept.
    if (count >= sizeof sink->buffer) {
        WriteAll(sink, from, count);
        return;
    }
    std::memcpy(sink->buffer + sink->buffered, from, count);
    sink->buffered += count;
}

void HiveSinkPutByte(HiveSink *sink, uint8_t byte) { HiveSinkPut(sink, &byte, 1); }

bool HiveSinkFlush(HiveSink *sink) {
    if (sink->fd >= 0) DrainBuffer(sink);
    return !sink->failed;
}
