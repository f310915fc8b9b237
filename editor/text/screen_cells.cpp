/*
 * Maps between byte offsets and screen cells by walking a line forward, since the width of a tab
 * depends on the cell it starts from. WalkClusters is the shared loop: a caller passes a stop
 * test, then reads the byte and cell the walk left behind. A byte equal to the length means the
 * line ran out, and positions beyond it can be counted at one cell per byte. Several mappings try
 * IsPlainAscii first, because offset and cell are then equal and no walk is needed.
 */
#include "editor/text/screen_cells.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "editor/text/cell_width.h"
#include "editor/text/utf8_chars.h"

namespace quillet::text {
namespace {

int Length(std::string_view text) { return static_cast<int>(text.size()); }

// An invalid byte is not a mark, so it stays a cluster of its own. The 0x300 test avoids the table
// search for lower code points.
bool IsMark(std::string_view text, int at) {
    if (at >= Length(text)) return false;
    const Utf8Char ch = CharAt(text, static_cast<size_t>(at));
    return ch.valid && ch.code >= 0x300 && CodePointCells(ch.code) == 0;
}

// Walks the line cluster by cluster (a character with the marks after it),
// calling stop(start, end, firstCell, cells) until it returns true; gives
// the byte and cell where the walk ended. The walk starts at `at`, `cell`.
template <typename Stop>
void WalkClusters(std::string_view text, int tabSize, int &at, int &cell, Stop stop) {
    const int length = Length(text);
    while (at < length) {
        // Most characters are printable ASCII with no mark after them.
        const auto byte = static_cast<unsigned char>(text[static_cast<size_t>(at)]);
        // A following byte below 0x80 cannot begin a mark, since marks start at U+0300 and take
        // several bytes. Otherwise ClusterAt has to look for marks.
        const bool plain = byte >= 0x20 && byte < 0x7F &&
                           (at + 1 == length || static_cast<unsigned char>(text[static_cast<size_t>(at) + 1]) < 0x80);
        if (plain) {
            if (stop(at, at + 1, cell, 1)) return;
            ++at;
            ++cell;
            continue;
        }
        const CellChar cluster = ClusterAt(text, at, cell, tabSize);
        // The test runs before the position advances, so a stopped walk leaves at and cell on the
        // start of the cluster that stopped it.
        if (stop(at, at + cluster.bytes, cell, cluster.cells)) return;
        at += cluster.bytes;
        cell += cluster.cells;
    }
}

}  // namespace

CellChar ClusterAt(std::string_view text, int at, int cell, int tabSize) {
    CellChar cluster = CellCharAt(text, at, cell, tabSize);
    const int length = Length(text);
    // Marks add bytes but no cells. A mark at the start of a line has nothing to join and becomes
    // a cluster of zero cells.
    while (at + cluster.bytes < length && IsMark(text, at + cluster.bytes)) {
        cluster.bytes += CharAt(text, static_cast<size_t>(at + cluster.bytes)).bytes;
    }
    return cluster;
}

CellChar CellCharAt(std::string_view text, int at, int cell, int tabSize) {
    const auto byte = static_cast<unsigned char>(text[static_cast<size_t>(at)]);
    // With tabSize 8, a tab at cell 10 takes 8 - 2 = 6 cells and ends at 16; one already on a stop
    // takes all 8. tabSize must not be 0.
    if (byte == '\t') return {1, tabSize - cell % tabSize, CharShape::Tab};
    if (byte < 0x20 || byte == 0x7F) return {1, 2, CharShape::Control};
    if (byte < 0x80) return {1, 1, CharShape::Plain};
    const Utf8Char ch = CharAt(text, static_cast<size_t>(at));
    if (!ch.valid) return {1, 1, CharShape::Unprintable};
    if (ch.code < 0xA0) return {ch.bytes, 1, CharShape::Unprintable};  // C1 controls
    return {ch.bytes, CodePointCells(ch.code), CharShape::Plain};
}

LineKind ClassifyLine(std::string_view text) {
    if (IsPlainAscii(text)) return LineKind::PlainAscii;
    return IsAscii(text) ? LineKind::Ascii : LineKind::Other;
}

bool IsPlainAscii(std::string_view text) {
    // Eight bytes at a time: a byte below 0x20, or one above 0x7E, sets its
    // top bit in one of the two words.
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kHighBits = 0x8080808080808080u;
    // No branch per word: lines are short and mostly plain.
    uint64_t odd = 0;
    size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + at, sizeof word);
        // Subtracting 0x20 turns 0x1F into 0xFF, and adding 1 turns 0x7F into 0x80; or-ing in word
        // catches bytes from 0x80 up. A borrow or carry can mark a neighbouring byte too, but it
        // starts at a byte that is itself odd, so the result for the word stays right.
        odd |= ((word - kOnes * 0x20) & ~word) | ((word + kOnes * 0x01) | word);
    }
    bool oddTail = false;
    for (; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        oddTail |= byte < 0x20 || byte > 0x7E;
    }
    return (odd & kHighBits) == 0 && !oddTail;
}

int CellOfByte(std::string_view text, int offset, int tabSize) {
    if (IsPlainAscii(text)) return offset;
    return CellOfByteFrom(text, offset, tabSize, {});
}

int CellOfByteFrom(std::string_view text, int offset, int tabSize, CellPoint from) {
    int at = from.byte, cell = from.cell;
    // A mark inside a cluster stands at the cluster's first cell.
    WalkClusters(text, tabSize, at, cell, [&](int, int end, int, int) { return end > offset; });
    // For an "e" with a two-byte mark, offset 1 stops on the cluster and gives cell 0, while
    // offset 5 runs off the 3 bytes and gives 1 + 2 = 3.
    return offset > at && at == Length(text) ? cell + (offset - at) : cell;
}

int LineCells(std::string_view text, int tabSize) {
    return CellOfByte(text, Length(text), tabSize);
}

int ByteFromCell(std::string_view text, int cell, int tabSize) {
    if (IsPlainAscii(text)) return cell;
    int at = 0, reached = 0;
    // A tab that covers the cell is passed over: with tabSize 8, cell 3 on a tab followed by "ab"
    // gives byte 1, where ByteCoveringCell gives byte 0.
    WalkClusters(text, tabSize, at, reached, [&](int, int, int first, int) { return first >= cell; });
    return at < Length(text) ? at : Length(text) + std::max(0, cell - reached);
}

ColumnSpan ColumnSpanOn(std::string_view text, int left, int right, int tabSize) {
    const int length = Length(text);
    if (IsPlainAscii(text)) return {left, right, std::max(0, left - length)};
    int at = 0, reached = 0;
    ColumnSpan span{-1, -1, 0};
    WalkClusters(text, tabSize, at, reached, [&](int start, int, int first, int cells) {
        if (first >= right) return true;
        // Counting a zero-cell cluster as one cell lets a block from cell 0 take in a mark that
        // opens the line.
        if (span.start < 0 && first + std::max(cells, 1) > left) span.start = start;
        return false;
    });
    // The walk stopped at the first character at or past `right`, or at the end.
    span.end = at == length ? at + std::max(0, right - reached) : at;
    // A two-byte, one-cell line with the rectangle [4, 6) gets padding 3, start 5 and end 7, so
    // the span keeps its width of 2.
    if (span.start < 0) {
        span.padding = std::max(0, left - reached);
        span.start = length + span.padding;
    }
    return span;
}

int ByteCoveringCell(std::string_view text, int cell, int tabSize, bool pastEnd) {
    return ByteCoveringCellFrom(text, cell, tabSize, pastEnd, {});
}

int ByteCoveringCellFrom(std::string_view text, int cell, int tabSize, bool pastEnd, CellPoint from) {
    int at = from.byte, reached = from.cell;
    WalkClusters(text, tabSize, at, reached,
                 [&](int, int, int first, int cells) { return cell < first + std::max(cells, 1); });
    if (at < Length(text)) return at;
    // With two bytes in one cell, cell 4 gives 2 + 3 = 5 when pastEnd is set, and 2 otherwise.
    return pastEnd && cell > reached ? Length(text) + (cell - reached) : Length(text);
}

int NextCluster(std::string_view text, int offset) {
    const int length = Length(text);
    if (offset >= length) return offset + 1;
    // Cell 0 and the default tab size are harmless here: they affect the cluster's cells, not its
    // bytes.
    return offset + ClusterAt(text, offset, 0, kDefaultTabSize).bytes;
}

int PreviousCluster(std::string_view text, int offset) { return PreviousClusterFrom(text, offset, 0); }

int PreviousClusterFrom(std::string_view text, int offset, int from) {
    const int length = Length(text);
    if (offset > length) return offset - 1;
    int at = from;
    int previous = from;
    // Walks forward so that clusters split just as NextCluster splits them, which needs `from` to
    // be a cluster start. An offset inside a cluster gives that cluster's start.
    while (at < offset) {
        previous = at;
        at = NextCluster(text, at);
    }
    return previous;
}

}  // namespace quillet::text
