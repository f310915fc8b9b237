// A column block's span on one line, case by case, worked out by hand, and
// checked against a cell-by-cell picture of the line on every rectangle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/text/screen_cells.h"

namespace {

using namespace quillet::text;

// Checks ColumnSpanOn, which turns a block's screen columns into bytes of one line, in two
// independent ways. The rectangles run from left up to but not including right, in cells counted
// from 0. The table holds spans worked out by hand. The second test has Draw note which cluster
// stands on each cell, then reads the expected span for many rectangles off that picture.
struct SpanCase {
    const char *name;
    std::string line;
    int tabSize;
    int left;
    int right;
    // Offsets count the padding as already added: "x" with cells 3 to 5 needs 2 bytes of it, so
    // the span starts at 1 + 2 = 3 and ends at 1 + (5 - 1) = 5.
    ColumnSpan span;  // bytes start, end; padding
};

// 日 and 本 take two cells and three bytes each.
const SpanCase kSpanCases[] = {
    {"AsciiInside", "abcdef", 8, 2, 4, {2, 4, 0}},
    {"AsciiRunsPastEnd", "abcdef", 8, 5, 8, {5, 8, 0}},
    {"AsciiEndsBeforeLeft", "x", 8, 3, 5, {3, 5, 2}},
    {"EmptyLine", "", 8, 3, 4, {3, 4, 3}},
    {"TabUnderBothEdges", "\tb", 8, 2, 4, {0, 1, 0}},
    {"TabUnderLeftEdge", "\tb", 8, 4, 9, {0, 2, 0}},
    {"AfterTab", "\tb", 8, 8, 9, {1, 2, 0}},
    {"TabLineEndsBeforeLeft", "\tb", 8, 10, 12, {3, 5, 1}},
    {"TabSizeFour", "a\tb", 4, 2, 3, {1, 2, 0}},
    {"TabSizeFourNextStop", "a\tb", 4, 3, 5, {1, 3, 0}},
    {"WideUnderRightEdge", "\xe6\x97\xa5\xe6\x9c\xac", 8, 1, 2, {0, 3, 0}},
    {"WideUnderBothEdges", "\xe6\x97\xa5\xe6\x9c\xac", 8, 1, 3, {0, 6, 0}},
    {"WideSecondWhole", "\xe6\x97\xa5\xe6\x9c\xac", 8, 2, 3, {3, 6, 0}},
    {"WideRunsPastEnd", "\xe6\x97\xa5\xe6\x9c\xac", 8, 3, 6, {3, 8, 0}},
    {"WideEndsBeforeLeft", "\xe6\x97\xa5\xe6\x9c\xac", 8, 5, 6, {7, 8, 1}},
    {"MarkGoesWithItsLetter", "e\xcc\x81x", 8, 0, 1, {0, 3, 0}},
    {"AfterMark", "e\xcc\x81x", 8, 1, 2, {3, 4, 0}},
    {"ControlSecondCell", "a\x01" "b", 8, 2, 3, {1, 2, 0}},
    {"InvalidByte", "\xff" "a", 8, 0, 1, {0, 1, 0}},
};

class ColumnSpans : public ::testing::TestWithParam<SpanCase> {};

TEST_P(ColumnSpans, TakeEveryCharacterTheRectangleCovers) {
    const SpanCase &c = GetParam();
    EXPECT_EQ(ColumnSpanOn(c.line, c.left, c.right, c.tabSize), c.span);
}

// The names become parts of test names, so each must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, ColumnSpans, ::testing::ValuesIn(kSpanCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The line drawn cell by cell: for each cell, the first byte of the cluster
// drawn there.
struct Picture {
    // Indexed by cell. Neighbouring cells with the same value belong to one cluster: "\tb" with
    // tab size 4 gives 0, 0, 0, 0, 1.
    std::vector<int> byteOfCell;
};

Picture Draw(const std::string &line, int tabSize) {
    Picture picture;
    for (int at = 0; at < static_cast<int>(line.size());) {
        const int next = NextCluster(line, at);
        const int first = CellOfByte(line, at, tabSize);
        // The last cluster has no follower to mark where it stops, so the line's full width does.
        const int last = next < static_cast<int>(line.size()) ? CellOfByte(line, next, tabSize)
                                                             : LineCells(line, tabSize);
        // A mark alone at a line's start still stands on a cell.
        for (int cell = first; cell < std::max(last, first + 1); ++cell) {
            // A cell already drawn keeps its first cluster, so that the index stays equal to the
            // cell number.
            if (cell >= static_cast<int>(picture.byteOfCell.size())) picture.byteOfCell.push_back(at);
        }
        at = next;
    }
    return picture;
}

TEST(ColumnSpans, MatchTheLineDrawnCellByCell) {
    const std::string lines[] = {
        "#include\t<stdio.h>",      "\t\tint x;\t/* y */",
        "\xe6\x97\xa5\xe6\x9c\xac" "ab\t\xe8\xaa\x9e",
        "a\x01\tb",                 "",
        "  \xe6\x97\xa5",
    };
    for (const std::string &line : lines) {
        // Size 1 makes a tab a single cell, and 3 puts the stops off the powers of two.
        for (const int tabSize : {1, 3, 4, 8}) {
            const Picture picture = Draw(line, tabSize);
            const int cells = static_cast<int>(picture.byteOfCell.size());
            const int length = static_cast<int>(line.size());
            for (int left = 0; left < cells + 3; ++left) {
                // Starting at left + 1 leaves out empty rectangles, which the last check in the
                // loop relies on.
                for (int right = left + 1; right < cells + 5; ++right) {
                    // The first cell of the rectangle on the line, and the
                    // cluster after the last one it touches.
                    ColumnSpan expected;
                    if (left < cells) {
                        expected.start = picture.byteOfCell[static_cast<size_t>(left)];
                    } else {
                        // Two spaces and 日 make 4 cells in 5 bytes: left 6 gives padding 2 and
                        // start 7.
                        expected.padding = left - cells;
                        expected.start = length + expected.padding;
                    }
                    if (right < cells) {
                        int after = right;
                        // Steps over the rest of a cluster that the right edge cuts. With cells 0,
                        // 1, 2, 2 and right 3, it moves on to 4, the line's end, so the end is the
                        // line's length.
                        while (after < cells && after > 0 &&
                               picture.byteOfCell[static_cast<size_t>(after)] ==
                                   picture.byteOfCell[static_cast<size_t>(after - 1)]) {
                            ++after;
                        }
                        expected.end = after < cells ? picture.byteOfCell[static_cast<size_t>(after)]
                                                     : length;
                    } else {
                        // Past the line's end each cell counts as one byte.
                        expected.end = length + (right - cells);
                    }
                    EXPECT_EQ(ColumnSpanOn(line, left, right, tabSize), expected)
                        << '"' << line << "\" tab " << tabSize << " [" << left << ", " << right
                        << ")";
                    // Tests the picture's own answer: even a rectangle wholly past the end must
                    // take something.
                    EXPECT_LT(expected.start, expected.end);
                }
            }
        }
    }
}

}  // namespace
