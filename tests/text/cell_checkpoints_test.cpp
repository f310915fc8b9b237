// Checkpoints along a long line agree with a walk from the line's start:
// every checkpoint's cell and character count, and every look-up that
// starts from one, for lines of tabs, wide characters, marks and bad bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/text/cell_checkpoints.h"
#include "editor/text/screen_cells.h"
#include "editor/text/utf8_chars.h"

namespace {

using namespace quillet::text;

struct LineCase {
    const char *name;
    std::string unit;  // repeated to a line of several checkpoints
    int tabSize;
};

const LineCase kLines[] = {
    {"PlainAscii", "abcdefg", 8},
    {"Tabs", "ab\tc\t\td", 8},
    {"OddTabSize", "x\ty\t", 3},
    {"WideCharacters", "a\xe6\x97\xa5\xe6\x9c\xac" "b", 8},
    {"CombiningMarks", "e\xcc\x81o\xcc\x88\xcc\x81 ", 8},
    {"InvalidBytes", "a\x80\xe6\x97" "b\xff\xc0\xaf", 8},
    {"ControlBytes", "a\x01" "b\x7f", 8},
    {"Everything", "\t\xe6\x97\xa5\x80z\xcc\x81\x02", 5},
};

std::string LongLine(const LineCase &c) {
    std::string line;
    while (line.size() < 3 * CellCheckpoints::kSpacing + 123) line += c.unit;
    return line;
}

// Every cluster start of the line, walked from its start.
std::vector<int> ClusterStarts(std::string_view text) {
    std::vector<int> starts;
    for (int at = 0; at < static_cast<int>(text.size()); at = NextCluster(text, at)) starts.push_back(at);
    return starts;
}

class Checkpoints : public ::testing::TestWithParam<LineCase> {};

TEST_P(Checkpoints, AgreeWithAWalkFromTheStart) {
    const LineCase &c = GetParam();
    const std::string line = LongLine(c);
    const int length = static_cast<int>(line.size());
    CellCheckpoints checkpoints;
    checkpoints.Build(line, c.tabSize);
    EXPECT_EQ(checkpoints.LineCells(), LineCells(line, c.tabSize));
    EXPECT_EQ(checkpoints.Plain(), IsPlainAscii(line));

    const std::vector<int> starts = ClusterStarts(line);
    // Byte look-ups: the checkpoint is a cluster start at or before the
    // byte, within reach, and walks from it give what walks from 0 give.
    for (int pos = 0; pos <= length + 3; pos += pos < length - 50 ? 37 : 1) {
        SCOPED_TRACE(pos);
        const CellCheckpoint from = checkpoints.AtByte(pos);
        ASSERT_LE(from.point.byte, pos);
        EXPECT_LT(pos - from.point.byte, CellCheckpoints::kSpacing + 8 + (pos > length ? pos - length : 0));
        EXPECT_TRUE(std::binary_search(starts.begin(), starts.end(), from.point.byte) ||
                    from.point.byte == length);
        EXPECT_EQ(from.point.cell, CellOfByte(line, from.point.byte, c.tabSize));
        EXPECT_EQ(from.chars, CharOfByte(line, from.point.byte));
        EXPECT_EQ(CellOfByteFrom(line, pos, c.tabSize, from.point), CellOfByte(line, pos, c.tabSize));
        EXPECT_EQ(from.chars + CharOfByte(std::string_view(line).substr(static_cast<size_t>(from.point.byte)),
                                          pos - from.point.byte),
                  CharOfByte(line, pos));
        if (pos > 0) {
            const CellCheckpoint before = checkpoints.AtByte(pos - 1);
            EXPECT_EQ(PreviousClusterFrom(line, pos, before.point.byte), PreviousCluster(line, pos));
        }
    }
    // Cell look-ups, past the end too, with and without going past it.
    for (int cell = 0; cell <= checkpoints.LineCells() + 3; cell += cell < checkpoints.LineCells() - 50 ? 41 : 1) {
        SCOPED_TRACE(cell);
        const CellPoint from = checkpoints.AtCell(cell).point;
        ASSERT_LE(from.cell, cell);
        for (const bool pastEnd : {false, true}) {
            EXPECT_EQ(ByteCoveringCellFrom(line, cell, c.tabSize, pastEnd, from),
                      ByteCoveringCell(line, cell, c.tabSize, pastEnd));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, Checkpoints, ::testing::ValuesIn(kLines),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Checkpoints, RebuiltForAnotherTextOrTabSize) {
    const std::string tabs(3 * CellCheckpoints::kSpacing, '\t');
    CellCheckpoints checkpoints;
    checkpoints.Build(tabs, 8);
    EXPECT_EQ(checkpoints.LineCells(), 8 * static_cast<int>(tabs.size()));
    checkpoints.Build(tabs, 2);
    EXPECT_EQ(checkpoints.LineCells(), 2 * static_cast<int>(tabs.size()));
    EXPECT_EQ(checkpoints.AtCell(1000).point.cell % 2, 0);
    checkpoints.Build("abc", 8);
    EXPECT_TRUE(checkpoints.Plain());
    EXPECT_EQ(checkpoints.AtByte(10).point.byte, 3);
    EXPECT_EQ(checkpoints.AtCell(10).point.cell, 3);
}

}  // namespace
