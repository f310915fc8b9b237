/*
 * Cuts a text into records that point into it, so the text must outlive them. One pass counts the
 * line feeds, which lets the table be allocated once; a second finds each with memchr and stores
 * the line before it.
 */
#include "editor/model/line_splitter.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "editor/model/huge_pages.h"

namespace quillet::editor {

// A byte equal to LF becomes 0 after the XOR, and ((x & 7F) + 7F) | x has
// its high bit clear exactly for 0 bytes. Per-byte tallies are summed every
// 255 words, before any can overflow.
size_t CountLineFeeds(const char *text, size_t size) {
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
    constexpr uint64_t kEvenBytes = 0x00FF00FF00FF00FFu;
    size_t count = 0;
    size_t i = 0;
    while (size - i >= 8) {
        const size_t words = std::min<size_t>((size - i) / 8, 255);
        uint64_t perByte = 0;
        for (size_t w = 0; w < words; ++w, i += 8) {
            uint64_t word;
            std::memcpy(&word, text + i, sizeof word);
            const uint64_t x = word ^ (kOnes * '\n');
            perByte += ~(((x & kLow7) + kLow7) | x | kLow7) >> 7;
        }
        // Neighbouring tallies are added into four 16-bit sums, and the multiplication gathers
        // those in the top 16 bits: at most 4 * 510 = 2040, so nothing overflows.
        const uint64_t perPair = (perByte & kEvenBytes) + ((perByte >> 8) & kEvenBytes);
        count += static_cast<size_t>((perPair * 0x0001000100010001u) >> 48);
    }
    for (; i < size; ++i) count += text[i] == '\n' ? 1 : 0;
    return count;
}

bool SplitIntoLines(const char *text, size_t size, std::vector<LineRecord> &lines,
                    LineEnding &dominant) {
    const size_t lineFeeds = CountLineFeeds(text, size);
    if (lineFeeds >= static_cast<size_t>(INT_MAX)) return false;
    lines.clear();
    lines.reserve(lineFeeds + 1);
    // Comes after the reserve and before the first push_back, while the new table is still
    // unwritten.
    AdviseHugePages(lines.data(), lines.capacity() * sizeof(LineRecord));

    const char *const end = text + size;
    size_t crlf = 0;
    const char *start = text;
    for (;;) {
        const auto *lf = static_cast<const char *>(std::memchr(start, '\n', end - start));
        const char *contentEnd = lf != nullptr ? lf : end;
        LineEnding ending = LineEnding::None;
        if (lf != nullptr) {
            ending = LineEnding::Lf;
            // The first test keeps lf[-1] from reading before the text when its first byte is LF.
            if (lf > start && lf[-1] == '\r') {
                --contentEnd;
                ending = LineEnding::CrLf;
                ++crlf;
            }
        }
        if (contentEnd - start > INT_MAX || lines.size() == INT_MAX) return false;
        lines.push_back({start, static_cast<int32_t>(contentEnd - start), ending, true});
        // Tested after the push, so "a\n" gives "a" and an empty last line.
        if (lf == nullptr) break;
        start = lf + 1;
    }
    const size_t breaks = lines.size() - 1;
    // A tie goes to LF: of 4 breaks, 2 CRLF are not enough, 3 are.
    dominant = crlf * 2 > breaks ? LineEnding::CrLf : LineEnding::Lf;
    return true;
}

}  // namespace quillet::editor
