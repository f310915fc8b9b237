#include "editor/model/line_index.h"

#include <algorithm>
#include <climits>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillet::editor {

TextScan ScanText(const char *text, size_t size) {
    size_t count = 0;
    size_t i = 0;
    bool plain = true;
#if defined(__SSE2__)
    // Each compare adds 1 to a byte's tally for an LF (all ones is -1); the
    // tallies are summed every 255 blocks, before one can overflow. A byte
    // other than LF below 0x20 (signed: 0x80 and up too) or equal to 0x7F
    // is not plain.
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i space = _mm_set1_epi8(0x20);
    const __m128i erase = _mm_set1_epi8(0x7F);
    const __m128i zero = _mm_setzero_si128();
    __m128i oddBytes = zero;
    while (size - i >= 16) {
        const size_t blocks = std::min<size_t>((size - i) / 16, 255);
        __m128i tally = zero;
        for (size_t b = 0; b < blocks; ++b, i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
            const __m128i feeds = _mm_cmpeq_epi8(bytes, lineFeed);
            tally = _mm_sub_epi8(tally, feeds);
            const __m128i control = _mm_or_si128(_mm_cmplt_epi8(bytes, space), _mm_cmpeq_epi8(bytes, erase));
            oddBytes = _mm_or_si128(oddBytes, _mm_andnot_si128(feeds, control));
        }
        const __m128i sums = _mm_sad_epu8(tally, zero);
        count += static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
    plain = _mm_movemask_epi8(oddBytes) == 0;
#endif
    // A byte equal to LF becomes 0 after the XOR, and ((x & 7F) + 7F) | x
    // has its high bit clear exactly for 0 bytes; the high bits are summed
    // by one multiplication. With each LF made a space, a byte below 0x20
    // or above 0x7E sets its top bit in `odd`.
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
    constexpr uint64_t kHighBits = 0x8080808080808080u;
    uint64_t odd = 0;
    for (; size - i >= 8; i += 8) {
        uint64_t word;
        std::memcpy(&word, text + i, sizeof word);
        const uint64_t x = word ^ (kOnes * '\n');
        const uint64_t found = ~(((x & kLow7) + kLow7) | x | kLow7) >> 7;
        count += static_cast<size_t>((found * kOnes) >> 56);
        const uint64_t spaced = word + found * (' ' - '\n');
        odd |= ((spaced - kOnes * 0x20) & ~spaced) | (spaced + kOnes) | spaced;
    }
    plain = plain && (odd & kHighBits) == 0;
    for (; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        count += byte == '\n' ? 1 : 0;
        plain = plain && (byte == '\n' || (byte >= 0x20 && byte <= 0x7E));
    }
    return {count, plain};
}

bool LineIndex::Reset(std::string_view text) {
    const TextScan scan = ScanText(text.data(), text.size());
    const size_t lineFeeds = scan.lineFeeds;
    if (lineFeeds >= static_cast<size_t>(INT_MAX)) return false;
    LineIndex fresh;
    fresh.text_ = text;
    fresh.count_ = static_cast<int>(lineFeeds) + 1;
    fresh.wide_ = text.size() > UINT32_MAX;
    fresh.plain_ = scan.plain;
    // Room for every start up front, left unwritten.
    const auto count = static_cast<size_t>(fresh.count_);
    if (fresh.wide_) {
        fresh.narrowStarts_.reset();
        fresh.wideStarts_ = std::make_unique_for_overwrite<uint64_t[]>(count);
        fresh.wideStarts_[0] = 0;
    } else {
        fresh.narrowStarts_ = std::make_unique_for_overwrite<uint32_t[]>(count);
        fresh.narrowStarts_[0] = 0;
    }
    // Only a text past INT_MAX bytes can hold a line too long to count:
    // that one is indexed whole now.
    if (text.size() > static_cast<size_t>(INT_MAX)) {
        fresh.IndexThrough(fresh.count_ - 1);
        for (int line = 0; line < fresh.count_; ++line) {
            if (fresh.At(line).text.size() > static_cast<size_t>(INT_MAX)) return false;
        }
    }
    *this = std::move(fresh);
    return true;
}

void LineIndex::IndexAhead(int line) const {
    if (wide_) return IndexAheadInto(wideStarts_.get(), line);
    IndexAheadInto(narrowStarts_.get(), line);
}

template <class Start>
void LineIndex::IndexAheadInto(Start *starts, int line) const {
    // Lines asked for one after another are indexed some way ahead, a block
    // of bytes at a time, as long as that stays short of a long line's worth.
    constexpr int kLinesAhead = 1024;
    constexpr size_t kBytesAhead = size_t{1} << 16;
    const auto wanted = static_cast<size_t>(std::min(count_ - 1, line + kLinesAhead)) + 1;
    const char *const begin = text_.data();
    const size_t size = text_.size();
    size_t indexed = indexed_;
    size_t at = starts[indexed - 1];
    // Line `line` and those before it are indexed whatever their length;
    // past it, up to kBytesAhead more bytes.
    size_t limit = SIZE_MAX;
    while (indexed < wanted) {
        if (limit == SIZE_MAX) {
            if (indexed > static_cast<size_t>(line)) limit = at + kBytesAhead;
        } else if (at > limit) {
            break;
        }
#if defined(__SSE2__)
        if (size - at >= 64) {
            // The line feeds of 64 bytes as the bits of one mask.
            const __m128i lineFeed = _mm_set1_epi8('\n');
            uint64_t mask = 0;
            for (int part = 0; part < 4; ++part) {
                const __m128i bytes =
                    _mm_loadu_si128(reinterpret_cast<const __m128i *>(begin + at + 16 * part));
                const auto found = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lineFeed)));
                mask |= uint64_t{found} << (16 * part);
            }
            if (wanted - indexed >= 64) {
                // Every line feed of the block fits: no count to check.
                for (; mask != 0; mask &= mask - 1) {
                    starts[indexed++] = static_cast<Start>(at + static_cast<size_t>(__builtin_ctzll(mask)) + 1);
                }
                at += 64;
                continue;
            }
            for (; mask != 0 && indexed < wanted; mask &= mask - 1) {
                starts[indexed++] = static_cast<Start>(at + static_cast<size_t>(__builtin_ctzll(mask)) + 1);
            }
            // Past the last line feed taken: all of the block, or up to it.
            at = mask == 0 ? at + 64 : static_cast<size_t>(starts[indexed - 1]);
            continue;
        }
#endif
        const auto *found = static_cast<const char *>(std::memchr(begin + at, '\n', size - at));
        at = static_cast<size_t>(found - begin) + 1;
        starts[indexed++] = static_cast<Start>(at);
    }
    indexed_ = indexed;
}

size_t LineIndex::StartOf(int line) const {
    if (line >= count_) return text_.size();
    IndexThrough(line);
    return Indexed(line);
}

LineEnding LineIndex::DominantEnding() const {
    if (dominant_ < 0) {
        size_t crlf = 0;
        const char *at = text_.data();
        const char *const end = at + text_.size();
        while ((at = static_cast<const char *>(std::memchr(at, '\r', static_cast<size_t>(end - at))))) {
            if (++at != end && *at == '\n') ++crlf;
        }
        const size_t breaks = static_cast<size_t>(count_) - 1;
        dominant_ = crlf * 2 > breaks ? 1 : 0;
    }
    return dominant_ == 1 ? LineEnding::CrLf : LineEnding::Lf;
}

}  // namespace quillet::editor
