// Characters and screen cells of arbitrary bytes: the mappings between byte
// offsets, characters and cells agree with each other, and no edge a column
// block or a position can take lies inside a character. Each mapping walks
// the line, so the checks run at a bounded set of points (every point of a
// short line; the ends and points spread between them on a long one), which
// keeps an input's cost linear in its length.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "editor/text/screen_cells.h"
#include "editor/text/utf8_chars.h"
#include "fuzz/fuzz_check.h"

using namespace quillet::text;

namespace {

// Points 0..last, in order: all of them up to kAll, else the first and last
// few and evenly spread ones between.
const std::vector<int> &Points(int last) {
    constexpr int kAll = 16;
    constexpr int kEnds = 4;
    constexpr int kSpread = 8;
    static std::vector<int> points;
    points.clear();
    if (last < kAll) {
        for (int point = 0; point <= last; ++point) points.push_back(point);
        return points;
    }
    for (int point = 0; point < kEnds; ++point) points.push_back(point);
    for (int step = 1; step < kSpread; ++step) points.push_back(kEnds + (last - 2 * kEnds) * step / kSpread);
    for (int point = last - kEnds; point <= last; ++point) points.push_back(point);
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    const int tabSize = 1 + data[0] % kMaxTabSize;
    const std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);
    const int length = static_cast<int>(text.size());

    const int chars = CharCount(text);
    FUZZ_REQUIRE(chars <= length);
    if (IsAscii(text)) FUZZ_REQUIRE(chars == length);
    if (IsPlainAscii(text)) FUZZ_REQUIRE(LineCells(text, tabSize) == length);
    int previousByte = -1;
    for (const int index : Points(chars + 2)) {
        const int byte = ByteOfChar(text, index);
        FUZZ_REQUIRE(byte > previousByte);
        FUZZ_REQUIRE(IsCharStart(text, byte));
        FUZZ_REQUIRE(CharOfByte(text, byte) == index);
        previousByte = byte;
    }
    for (const int byte : length > 0 ? Points(length - 1) : std::vector<int>{}) {
        const int index = CharOfByte(text, byte);
        FUZZ_REQUIRE(ByteOfChar(text, index) <= byte);
        FUZZ_REQUIRE(ByteOfChar(text, index + 1) > byte);
    }

    // A cell's edge and its neighbours are found by walking on from the last
    // edge within the line found before it, whose cell is known: the walks
    // from the line's start are those from its first point.
    const int cells = LineCells(text, tabSize);
    CellPoint last;    // the edge found last, and its cell
    CellPoint before;  // the last edge within the line found before this one
    for (const int cell : Points(cells + 2)) {
        const int edge = ByteFromCell(text, cell, tabSize);
        FUZZ_REQUIRE(edge >= last.byte);
        if (edge > last.byte && last.byte <= length) before = last;
        FUZZ_REQUIRE(IsCharStart(text, edge));
        // The edge's character starts at or after the cell, the one before
        // it before the cell.
        const int edgeCell = CellOfByteFrom(text, edge, tabSize, before);
        FUZZ_REQUIRE(edgeCell >= cell);
        if (edge > 0 && edge <= length) {
            const int previous = PreviousClusterFrom(text, edge, before.byte);
            FUZZ_REQUIRE(CellOfByteFrom(text, previous, tabSize, before) < cell);
        }
        // A column block one cell wide takes the character covering it whole.
        const ColumnSpan span = ColumnSpanOn(text, cell, cell + 1, tabSize);
        FUZZ_REQUIRE(span.start < span.end);
        FUZZ_REQUIRE(span.start == ByteCoveringCellFrom(text, cell, tabSize, true, before));
        FUZZ_REQUIRE(IsCharStart(text, span.start));
        last = {edge, edgeCell};
    }
    for (int at = 0; at < length;) {
        FUZZ_REQUIRE(IsCharStart(text, at));
        const int next = NextCluster(text, at);
        FUZZ_REQUIRE(next > at);
        at = next;
    }
    const std::string_view head = WholeCharsWithin(text, static_cast<size_t>(data[0]));
    FUZZ_REQUIRE(IsCharStart(text, static_cast<int>(head.size())));
    return 0;
}
