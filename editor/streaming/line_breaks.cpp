/*
 * Sums up a stretch of bytes by its LF count and what lies at its two edges, then joins such sums
 * without going back to the bytes. CountLineBreaks makes the sum of one stretch. Follow extends a
 * sum by that of the stretch right after it, so joins must go in text order and use the limit the
 * stretches were counted with. The edge fields exist for the line that crosses a join, whose
 * length neither side knows alone.
 */
#include "editor/streaming/line_breaks.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillet::streaming {
namespace {

// How many LF bytes [text, text + size) holds.
int64_t CountLfs(const char *text, size_t size) {
    int64_t count = 0;
    size_t i = 0;
#if defined(__SSE2__)
    // Each compare adds 1 to a byte's tally for an LF (all ones is -1); the
    // tallies are summed every 255 blocks, before one can overflow.
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    while (size - i >= 64) {
        const size_t blocks = std::min<size_t>((size - i) / 64, 255);
        __m128i tallies[4] = {zero, zero, zero, zero};
        for (size_t b = 0; b < blocks; ++b, i += 64) {
            for (int k = 0; k < 4; ++k) {
                const __m128i bytes =
                    _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i + 16 * k));
                tallies[k] = _mm_sub_epi8(tallies[k], _mm_cmpeq_epi8(bytes, lineFeed));
            }
        }
        for (const __m128i tally : tallies) {
            // Adds up each half's eight tallies; at most 8 * 255 = 2040, so the low 32 bits of a
            // half hold its sum.
            const __m128i sums = _mm_sad_epu8(tally, zero);
            count += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
        }
    }
#endif
    for (; i < size; ++i) count += text[i] == '\n' ? 1 : 0;
    return count;
}

// The length of a line of `bytes` bytes before its LF, `before` being the
// byte just before that LF.
uint64_t LineLength(uint64_t bytes, char before) {
    // "ab\r" before an LF is 3 bytes but has length 2. With no bytes, `before` belongs to an
    // earlier line and must not count.
    return bytes > 0 && before == '\r' ? bytes - 1 : bytes;
}

}  // namespace

LineBreaks CountLineBreaks(const char *text, size_t size, uint64_t limit) {
    LineBreaks breaks;
    breaks.bytes = size;
    breaks.beforeFirst = size;
    if (size == 0) return breaks;
    breaks.lastByte = text[size - 1];
    const auto *first = static_cast<const char *>(std::memchr(text, '\n', size));
    if (first == nullptr) return breaks;
    const auto *last = static_cast<const char *>(memrchr(text, '\n', size));
    breaks.beforeFirst = static_cast<uint64_t>(first - text);
    breaks.byteBeforeFirst = first > text ? first[-1] : '\0';
    breaks.afterLast = static_cast<uint64_t>(text + size - last - 1);
    // A line between two LFs is shorter than the stretch, so here none can pass the limit and
    // longAfter stays -1.
    if (size <= limit) {
        breaks.count = CountLfs(text, size);
        return breaks;
    }
    // Long enough to hold a line past the limit: line by line.
    for (const char *at = first;;) {
        ++breaks.count;
        if (at == last) break;
        // Always finds an LF, since the range ends with `last` itself.
        const auto *lf = static_cast<const char *>(
            std::memchr(at + 1, '\n', static_cast<size_t>(last - at)));
        const auto length = static_cast<uint64_t>(lf - at - 1);
        // Only the first long line is kept. For "a\nbcdef\ng" and limit 3, the length is 5 while
        // count is 1, so longAfter becomes 1.
        if (breaks.longAfter < 0 && LineLength(length, lf[-1]) > limit) {
            breaks.longAfter = breaks.count;
        }
        at = lf;
    }
    return breaks;
}

void Follow(LineBreaks &into, const LineBreaks &next, uint64_t limit) {
    // An empty stretch has no last byte; going on would overwrite lastByte with NUL.
    if (next.bytes == 0) return;
    if (next.count == 0) {
        if (into.count == 0) {
            into.beforeFirst += next.bytes;
        } else {
            into.afterLast += next.bytes;
        }
    } else if (into.count == 0) {
        // When `next` opens with its LF, the byte before it is the last of `into`, perhaps the CR
        // of a split CRLF. lastByte must therefore still be the old one here.
        into.byteBeforeFirst = next.beforeFirst > 0 ? next.byteBeforeFirst : into.lastByte;
        into.beforeFirst += next.beforeFirst;
        into.count = next.count;
        into.afterLast = next.afterLast;
        into.longAfter = next.longAfter;
    } else {
        const char before = next.beforeFirst > 0 ? next.byteBeforeFirst : into.lastByte;
        // The crossing line comes before the lines inside `next`, so it is tried first. "a\nbc"
        // followed by "de\nf" gives 2 + 2 = 4, past a limit of 3, and longAfter becomes 1.
        if (into.longAfter < 0 &&
            LineLength(into.afterLast + next.beforeFirst, before) > limit) {
            into.longAfter = into.count;
        }
        if (into.longAfter < 0 && next.longAfter >= 0) {
            // Shifted by the LFs of `into` alone, so this must come before count grows: 2 there
            // and 1 in `next` give 3.
            into.longAfter = into.count + next.longAfter;
        }
        into.count += next.count;
        into.afterLast = next.afterLast;
    }
    into.bytes += next.bytes;
    into.lastByte = next.lastByte;
}

}  // namespace quillet::streaming
