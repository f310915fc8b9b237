// Characters and screen cells of a line, case by case, worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/text/cell_width.h"
#include "editor/text/screen_cells.h"
#include "editor/text/utf8_chars.h"

namespace {

using namespace quillet::text;

struct CharCase {
    const char *name;
    std::string line;
    std::vector<int> starts;  // byte offset of every character, in order
};

const CharCase kCharCases[] = {
    {"Ascii", "abc", {0, 1, 2}},
    {"TwoByte", "h\xc3\xa9llo", {0, 1, 3, 4, 5}},
    {"ThreeByte", "\xe6\x97\xa5\xe6\x9c\xac", {0, 3}},
    {"FourByte", "a\xf0\x9f\x98\x80" "b", {0, 1, 5}},
    {"StrayContinuation", "a\x80" "b", {0, 1, 2}},
    {"CutSequence", "\xe6\x97" "x", {0, 1, 2}},
    {"Overlong", "\xc0\xaf", {0, 1}},
    {"Surrogate", "\xed\xa0\x80", {0, 1, 2}},
    {"PastUnicode", "\xf4\x90\x80\x80", {0, 1, 2, 3}},
    {"Latin1Byte", "caf\xe9", {0, 1, 2, 3}},
    {"LongAsciiThenUtf8", "abcdefghij\xc3\xa9z", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}},
};

class Characters : public ::testing::TestWithParam<CharCase> {};

TEST_P(Characters, CountAndMapBothWays) {
    const CharCase &c = GetParam();
    const int count = static_cast<int>(c.starts.size());
    const int length = static_cast<int>(c.line.size());
    EXPECT_EQ(CharCount(c.line), count);
    for (int i = 0; i < count; ++i) {
        const int start = c.starts[static_cast<size_t>(i)];
        const int end = i + 1 < count ? c.starts[static_cast<size_t>(i) + 1] : length;
        EXPECT_EQ(ByteOfChar(c.line, i), start) << i;
        for (int byte = start; byte < end; ++byte) {
            EXPECT_EQ(CharOfByte(c.line, byte), i) << byte;
            EXPECT_EQ(IsCharStart(c.line, byte), byte == start) << byte;
        }
    }
    // Past the end a character is a byte.
    EXPECT_EQ(ByteOfChar(c.line, count + 3), length + 3);
    EXPECT_EQ(CharOfByte(c.line, length + 3), count + 3);
    // A head of whole characters never ends inside one.
    for (size_t limit = 0; limit <= c.line.size(); ++limit) {
        const std::string_view head = WholeCharsWithin(c.line, limit);
        EXPECT_LE(head.size(), limit);
        EXPECT_TRUE(IsCharStart(c.line, static_cast<int>(head.size()))) << limit;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Characters, ::testing::ValuesIn(kCharCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Characters, ValidUtf8) {
    EXPECT_TRUE(IsValidUtf8("plain h\xc3\xa9llo \xe6\x97\xa5 \xf0\x9f\x98\x80"));
    for (const char *bad : {"\x80", "a\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80",
                            "\xe6\x97x"}) {
        EXPECT_FALSE(IsValidUtf8(bad)) << bad;
    }
}

TEST(Characters, PositionsNearTheLargestIntSaturate) {
    EXPECT_EQ(ByteOfChar("\xc3\xa9", 2147483647), 2147483647);
}

TEST(CellWidths, WideCombiningAndPlain) {
    EXPECT_EQ(CodePointCells(U'a'), 1);
    EXPECT_EQ(CodePointCells(U'\u00e9'), 1);
    EXPECT_EQ(CodePointCells(U'\u65e5'), 2);   // 日
    EXPECT_EQ(CodePointCells(U'\uff21'), 2);   // fullwidth A
    EXPECT_EQ(CodePointCells(U'\U0001F600'), 2);
    EXPECT_EQ(CodePointCells(U'\u0301'), 0);   // combining acute
    EXPECT_EQ(CodePointCells(U'\u200b'), 0);   // zero width space
    EXPECT_EQ(CodePointCells(U'\u0416'), 1);   // Cyrillic
}

// The first cell of each character, then where a block edge at each cell
// falls (the first character whose first cell is at or after it).
struct CellCase {
    const char *name;
    std::string line;
    int tabSize;
    std::vector<int> firstCells;  // per byte that starts a cluster, in order
    std::vector<int> edges;       // ByteFromCell for cells 0, 1, 2, ...
};

const CellCase kCellCases[] = {
    {"Ascii", "abc", 8, {0, 1, 2}, {0, 1, 2, 3, 4}},
    {"TabToStop", "a\tb", 8, {0, 1, 8}, {0, 1, 2, 2, 2, 2, 2, 2, 2, 3, 4}},
    {"TabSizeFour", "a\tb", 4, {0, 1, 4}, {0, 1, 2, 2, 2, 3, 4}},
    {"TabAtStop", "\t\tx", 8, {0, 8, 16}, {0, 1, 1, 1, 1, 1, 1, 1, 1, 2}},
    {"Wide", "\xe6\x97\xa5" "a", 8, {0, 2}, {0, 3, 3, 4, 5}},
    {"Combining", "e\xcc\x81x", 8, {0, 1}, {0, 3, 4, 5}},
    {"Control", "a\x01" "b", 8, {0, 1, 3}, {0, 1, 2, 2, 3, 4}},
    {"InvalidByte", "\xff" "a", 8, {0, 1}, {0, 1, 2, 3}},
};

class Cells : public ::testing::TestWithParam<CellCase> {};

TEST_P(Cells, FirstCellsAndBlockEdges) {
    const CellCase &c = GetParam();
    std::vector<int> starts;
    for (int at = 0; at < static_cast<int>(c.line.size()); at = NextCluster(c.line, at)) {
        starts.push_back(at);
    }
    ASSERT_EQ(starts.size(), c.firstCells.size());
    for (size_t i = 0; i < starts.size(); ++i) {
        EXPECT_EQ(CellOfByte(c.line, starts[i], c.tabSize), c.firstCells[i]) << i;
        // A cursor aimed at any cell of a cluster stands on it.
        const int next = i + 1 < starts.size() ? c.firstCells[i + 1]
                                               : LineCells(c.line, c.tabSize);
        for (int cell = c.firstCells[i]; cell < next; ++cell) {
            EXPECT_EQ(ByteCoveringCell(c.line, cell, c.tabSize, false), starts[i]) << cell;
        }
        if (i > 0) {
            EXPECT_EQ(PreviousCluster(c.line, starts[i]), starts[i - 1]);
        }
    }
    for (size_t cell = 0; cell < c.edges.size(); ++cell) {
        EXPECT_EQ(ByteFromCell(c.line, static_cast<int>(cell), c.tabSize), c.edges[cell]) << cell;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Cells, ::testing::ValuesIn(kCellCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Cells, PlainAsciiHasNoTabControlOrHighByte) {
    EXPECT_TRUE(IsPlainAscii(""));
    EXPECT_TRUE(IsPlainAscii(" ~abcdefghijklmnopqrstuvwxyz0123456789"));
    // Each odd byte at each place of an 8-byte word and of the tail.
    for (const char odd : {'\t', '\x01', '\x1f', '\x7f', '\x80', '\xff'}) {
        for (size_t at = 0; at < 19; ++at) {
            std::string line(19, 'a');
            line[at] = odd;
            EXPECT_FALSE(IsPlainAscii(line)) << static_cast<int>(odd) << " at " << at;
        }
    }
}

TEST(Cells, PastTheEndEveryPositionIsACell) {
    const std::string line = "\xe6\x97\xa5";  // two cells, three bytes
    EXPECT_EQ(LineCells(line, 8), 2);
    EXPECT_EQ(CellOfByte(line, 5, 8), 4);
    EXPECT_EQ(ByteCoveringCell(line, 4, 8, true), 5);
    EXPECT_EQ(ByteCoveringCell(line, 4, 8, false), 3);
    EXPECT_EQ(NextCluster(line, 3), 4);
    EXPECT_EQ(PreviousCluster(line, 4), 3);
}

}  // namespace
