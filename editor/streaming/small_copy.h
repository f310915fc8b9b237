#pragma once
// Copies of the few bytes a line or a marker holds, without a call: the
// bytes are loaded whole before any is stored, so the two ranges may
// overlap. Longer copies go to memmove.
//
// The buffers the streamed text passes through (the reader's chunks, an
// edited line's copy, the output's buffers) have kSlack bytes more than
// they hold: a copy of at most that many bytes out of or into them is made
// whole, without looking at its length, and what it puts past its end is
// written over later or never read.
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillet::streaming {

template <size_t kSize>
struct Bytes {
    char bytes[kSize];
};

// [from, from + size) to `to`: two loads of `kSize` bytes, from the start
// and to the end, for kSize <= size <= 2 * kSize.
template <size_t kSize>
inline void CopyOverlapping(char *to, const char *from, size_t size) {
    Bytes<kSize> head, tail;
    std::memcpy(&head, from, kSize);
    std::memcpy(&tail, from + size - kSize, kSize);
    std::memcpy(to, &head, kSize);
    std::memcpy(to + size - kSize, &tail, kSize);
}

constexpr size_t kSlack = 64;

template <size_t kSize>
inline void CopyWhole(char *to, const char *from) {
#if defined(__SSE2__)
    if constexpr (kSize % 16 == 0 && kSize <= 64) {
        // In registers: a copy through a local array goes by the stack.
        __m128i blocks[kSize / 16];
        for (size_t i = 0; i < kSize / 16; ++i) {
            blocks[i] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + 16 * i));
        }
        for (size_t i = 0; i < kSize / 16; ++i) {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(to + 16 * i), blocks[i]);
        }
        return;
    }
#endif
    Bytes<kSize> bytes;
    std::memcpy(&bytes, from, kSize);
    std::memcpy(to, &bytes, kSize);
}

// `size` bytes from a buffer with slack into one with slack.
inline void MoveWithSlack(char *to, const char *from, size_t size) {
    if (size <= kSlack) [[likely]] return CopyWhole<kSlack>(to, from);
    std::memmove(to, from, size);
}

inline void MoveBytes(char *to, const char *from, size_t size) {
    if (size >= 16) {
        if (size <= 32) return CopyOverlapping<16>(to, from, size);
        if (size <= 64) return CopyOverlapping<32>(to, from, size);
        std::memmove(to, from, size);
        return;
    }
    if (size >= 8) return CopyOverlapping<8>(to, from, size);
    if (size >= 4) return CopyOverlapping<4>(to, from, size);
    if (size == 0) return;
    const char first = from[0], middle = from[size / 2], last = from[size - 1];
    to[0] = first;
    to[size / 2] = middle;
    to[size - 1] = last;
}

}  // namespace quillet::streaming
