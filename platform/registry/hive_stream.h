#pragma once
// Buffered byte input and output for the hive file, over a file descriptor or
// a memory buffer, with fixed buffers only. Input is read by offset (pread),
// so any earlier range can be copied out again while the reader moves on.
#include <cstddef>
#include <cstdint>

constexpr size_t kHiveStreamBufferSize = 4096;

struct HiveSource {
    int fd;                   // -1 when reading memory
    const uint8_t *window;    // unread bytes are window[position..length)
    size_t position;
    size_t length;
    uint64_t windowOffset;    // input offset of window[0]
    bool drained;             // nothing more to read
    bool failed;              // a read error happened
    uint8_t buffer[kHiveStreamBufferSize];
};

void HiveSourceFromFd(HiveSource *source, int fd);
void HiveSourceFromMemory(HiveSource *source, const uint8_t *bytes, size_t size);

// Makes at least `count` unread bytes available unless the input ends first.
bool HiveSourceFill(HiveSource *source, size_t count);

// The byte `ahead` places past the cursor (ahead < 2), or -1 at the end.
inline int HivePeek(HiveSource *source, size_t ahead) {
    if (source->position + ahead >= source->length && !HiveSourceFill(source, ahead + 1))
        return -1;
    return source->window[source->position + ahead];
}

// Moves the cursor over bytes already seen with HivePeek.
inline void HiveAdvance(HiveSource *source, size_t count) { source->position += count; }

inline uint64_t HiveSourceOffset(const HiveSource *source) {
    return source->windowOffset + source->position;
}

struct HiveSink;

// Copies input bytes [from, to) to the sink; false when they cannot be read.
bool HiveSourceCopyRange(HiveSource *source, uint64_t from, uint64_t to, HiveSink *sink);

struct HiveSink {
    int fd;                   // -1 when writing memory
    uint8_t *memory;
    size_t memoryCapacity;
    uint64_t written;         // bytes put so far, also those past a full memory buffer
    size_t buffered;
    bool failed;              // a write failed or the memory buffer was too small
    uint8_t buffer[kHiveStreamBufferSize];
};

void HiveSinkToFd(HiveSink *sink, int fd);
void HiveSinkToMemory(HiveSink *sink, uint8_t *memory, size_t capacity);
void HiveSinkPut(HiveSink *sink, const void *bytes, size_t count);
void HiveSinkPutByte(HiveSink *sink, uint8_t byte);
// Writes out what is buffered; false when anything put so far was lost.
bool HiveSinkFlush(HiveSink *sink);
