#include "editor/streaming/line_table.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillet::streaming {
namespace {

constexpr size_t kBlock = 64;

// What the bytes of a block are, a bit each.
struct BlockMasks {
    uint64_t lineFeeds = 0;
    uint64_t odd = 0;   // not printable ASCII: below 0x20 or above 0x7E
    uint64_t high = 0;  // top bit set
};

BlockMasks MasksOf(const char *block) {
    BlockMasks masks;
#if defined(__SSE2__)
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i space = _mm_set1_epi8(0x20);
    const __m128i lastPrintable = _mm_set1_epi8(0x7E - 0x20);
    for (int part = 0; part < 4; ++part) {
        const __m128i bytes =
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(block + 16 * part));
        // Printable bytes, less 0x20, are those no higher than 0x5E.
        const __m128i fromSpace = _mm_sub_epi8(bytes, space);
        const __m128i printable =
            _mm_cmpeq_epi8(_mm_min_epu8(fromSpace, lastPrintable), fromSpace);
        const int shift = 16 * part;
        masks.lineFeeds |=
            uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lineFeed)))}
            << shift;
        masks.odd |= uint64_t{static_cast<uint16_t>(~_mm_movemask_epi8(printable))} << shift;
        masks.high |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(bytes))} << shift;
    }
#else
    for (size_t at = 0; at < kBlock; ++at) {
        const auto byte = static_cast<unsigned char>(block[at]);
        masks.lineFeeds |= uint64_t{byte == '\n'} << at;
        masks.odd |= uint64_t{byte < 0x20 || byte > 0x7E} << at;
        masks.high |= uint64_t{byte >= 0x80} << at;
    }
#endif
    return masks;
}

// The bits from `bit` on (none from 64).
uint64_t BitsFrom(size_t bit) { return bit >= kBlock ? 0 : ~uint64_t{0} << bit; }

uint64_t FlagsOf(bool odd, bool high) {
    return (odd ? kEntryNotPlain : 0) | (high ? kEntryHighByte : 0);
}

}  // namespace

void CutLines(const char *bytes, size_t size, bool last, std::vector<uint64_t> &lines) {
    size_t start = 0;  // the first byte of the line not ended yet
    // What that line's bytes in the blocks before this one hold; the second
    // leaves out the previous block's last byte, which may be a CR that
    // comes before an LF at this block's start.
    bool odd = false;
    bool oddBeforeLast = false;
    bool high = false;
    for (size_t base = 0; base < size; base += kBlock) {
        const size_t count = std::min(kBlock, size - base);
        BlockMasks masks;
        if (count == kBlock) {
            masks = MasksOf(bytes + base);
        } else {
            // The last bytes, followed by NULs: no LF or high byte, but odd.
            char tail[kBlock] = {};
            std::memcpy(tail, bytes + base, count);
            masks = MasksOf(tail);
            masks.odd &= (uint64_t{1} << count) - 1;
        }
        uint64_t open = BitsFrom(start - std::min(start, base));  // the open line's bits
        for (uint64_t feeds = masks.lineFeeds; feeds != 0; feeds &= feeds - 1) {
            const auto bit = static_cast<size_t>(std::countr_zero(feeds));
            const size_t lineFeed = base + bit;
            const bool crlf = lineFeed > start && bytes[lineFeed - 1] == '\r';
            uint64_t text = open & ((uint64_t{1} << bit) - 1);
            bool lineOdd = false;
            if (crlf && bit == 0) {
                lineOdd = oddBeforeLast;
            } else {
                if (crlf) text &= ~(uint64_t{1} << (bit - 1));
                lineOdd = odd || (masks.odd & text) != 0;
            }
            const bool lineHigh = high || (masks.high & text) != 0;
            lines.push_back((lineFeed + 1) << kEntryFlagBits | FlagsOf(lineOdd, lineHigh) |
                            (crlf ? kEntryCarriageReturn : 0));
            start = lineFeed + 1;
            open = BitsFrom(bit + 1);
            odd = oddBeforeLast = high = false;
        }
        // The block's bytes after its last LF are the open line's.
        oddBeforeLast = odd || (masks.odd & open & ~(uint64_t{1} << (kBlock - 1))) != 0;
        odd = odd || (masks.odd & open) != 0;
        high = high || (masks.high & open) != 0;
    }
    if (last) lines.push_back(size << kEntryFlagBits | FlagsOf(odd, high));
}

}  // namespace quillet::streaming
