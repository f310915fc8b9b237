#include "editor/model/line_index.h"

#include <algorithm>
#include <climits>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quillet::editor {

size_t CountLineFeeds(const char *text, size_t size) {
    size_t count = 0;
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i lineFeed = _mm_set1_epi8('\n');
    for (; size - i >= 64; i += 64) {
        unsigned mask = 0;
        for (int part = 0; part < 4; ++part) {
            const __m128i bytes =
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i + 16 * part));
            mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lineFeed)));
            count += static_cast<size_t>(__builtin_popcount(mask));
        }
    }
#endif
    // A byte equal to LF becomes 0 after the XOR, and ((x & 7F) + 7F) | x
    // has its high bit clear exactly for 0 bytes.
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
    for (; size - i >= 8; i += 8) {
        uint64_t word;
        std::memcpy(&word, text + i, sizeof word);
        const uint64_t x = word ^ (kOnes * '\n');
        count += static_cast<size_t>(__builtin_popcountll(~(((x & kLow7) + kLow7) | x | kLow7)));
    }
    for (; i < size; ++i) count += text[i] == '\n' ? 1 : 0;
    return count;
}

bool LineIndex::Reset(std::string_view text) {
    const size_t lineFeeds = CountLineFeeds(text.data(), text.size());
    if (lineFeeds >= static_cast<size_t>(INT_MAX)) return false;
    LineIndex fresh;
    fresh.text_ = text;
    fresh.count_ = static_cast<int>(lineFeeds) + 1;
    fresh.wide_ = text.size() > UINT32_MAX;
    // Room for every start up front: pages are taken only as starts are
    // written.
    if (fresh.wide_) {
        fresh.narrowStarts_.clear();
        fresh.wideStarts_.reserve(static_cast<size_t>(fresh.count_));
        fresh.wideStarts_.push_back(0);
    } else {
        fresh.narrowStarts_.reserve(static_cast<size_t>(fresh.count_));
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

void LineIndex::IndexThrough(int line) const {
    int indexed = static_cast<int>(wide_ ? wideStarts_.size() : narrowStarts_.size());
    if (indexed > line) return;
    size_t start = Indexed(indexed - 1);
    const char *const begin = text_.data();
    for (; indexed <= line; ++indexed) {
        const auto *lineFeed =
            static_cast<const char *>(std::memchr(begin + start, '\n', text_.size() - start));
        start = static_cast<size_t>(lineFeed - begin) + 1;
        if (wide_) {
            wideStarts_.push_back(start);
        } else {
            narrowStarts_.push_back(static_cast<uint32_t>(start));
        }
    }
}

size_t LineIndex::StartOf(int line) const {
    if (line >= count_) return text_.size();
    IndexThrough(line);
    return Indexed(line);
}

LineIndex::Line LineIndex::At(int line) const {
    const size_t start = StartOf(line);
    if (line + 1 >= count_) return {text_.substr(start), LineEnding::None, text_.size()};
    const size_t next = StartOf(line + 1);
    size_t contentEnd = next - 1;
    LineEnding ending = LineEnding::Lf;
    if (contentEnd > start && text_[contentEnd - 1] == '\r') {
        --contentEnd;
        ending = LineEnding::CrLf;
    }
    return {text_.substr(start, contentEnd - start), ending, next};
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
