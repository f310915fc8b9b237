/*
 * Finds a code point's cell count by binary search in two range tables, zero-width before
 * double-width.
 */
#include "editor/text/cell_width.h"

#include <algorithm>
#include <iterator>

namespace quillet::text {
namespace {

struct CodeRange {
    char32_t first;
    char32_t last;
};

#include "editor/text/cell_width_table.inc"

template <size_t N>
bool InTable(const CodeRange (&table)[N], char32_t code) {
    // The search needs ranges sorted by first and not overlapping: the last one starting at or
    // before code is then the sole candidate.
    const auto after = std::upper_bound(std::begin(table), std::end(table), code,
                                        [](char32_t c, const CodeRange &r) { return c < r.first; });
    return after != std::begin(table) && code <= std::prev(after)->last;
}

}  // namespace

int CodePointCells(char32_t code) {
    if (code < 0x300) return 1;
    if (InTable(kZeroWidth, code)) return 0;
    return InTable(kDoubleWidth, code) ? 2 : 1;
}

}  // namespace quillet::text
