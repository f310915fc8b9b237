// How a marked block is reported line by line, as the host reports it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/editor/editor_test_support.h"

namespace quillet::editor {
namespace {

using testing::LoadedModel;
using testing::ReportedSelections;

// Sets blocks on a four-line text and checks what the model tells the plug-in about them. One
// table drives two tests: the selection reported for each line, and the block type and start line
// in the editor info. The remaining tests cover which blocks SetBlock refuses and what is reported
// once a block is cleared. The text has no final newline, which would add an empty fifth line.
constexpr const char *kFourLines = "zero\none\ntwo\nthree";
// A start of -1 means the line has no selection. That differs from {0, 0}, a line the stream
// reaches but takes nothing from, and from an end of -1, a selection that runs on past the line's
// end.
constexpr LineSelection kOutside{-1, -1};

struct BlockCase {
    const char *name;
    Block block;
    int blockType;
    std::vector<LineSelection> lines;  // SelStart/SelEnd for lines 0..3
};

const BlockCase kBlockCases[] = {
    {"none", {}, BTYPE_NONE, {kOutside, kOutside, kOutside, kOutside}},
    {"stream within one line", {BlockKind::Stream, 1, 1, 1, 3}, BTYPE_STREAM,
     {kOutside, {1, 3}, kOutside, kOutside}},
    {"stream over lines", {BlockKind::Stream, 0, 2, 2, 1}, BTYPE_STREAM,
     {{2, -1}, {0, -1}, {0, 1}, kOutside}},
    {"stream ending at column 0", {BlockKind::Stream, 0, 2, 2, 0}, BTYPE_STREAM,
     {{2, -1}, {0, -1}, {0, 0}, kOutside}},
    {"stream past the last line", {BlockKind::Stream, 1, 0, 4, 0}, BTYPE_STREAM,
     {kOutside, {0, -1}, {0, -1}, {0, -1}}},
    {"stream from past a line's end", {BlockKind::Stream, 1, 9, 3, 2}, BTYPE_STREAM,
     {kOutside, {9, -1}, {0, -1}, {0, 2}}},
    {"column", {BlockKind::Column, 1, 2, 2, 6}, BTYPE_COLUMN,
     {kOutside, {2, 6}, {2, 6}, kOutside}},
    {"column past every line's end", {BlockKind::Column, 0, 7, 3, 9}, BTYPE_COLUMN,
     {{7, 9}, {7, 9}, {7, 9}, {7, 9}}},
    {"column of one line", {BlockKind::Column, 3, 0, 3, 1}, BTYPE_COLUMN,
     {kOutside, kOutside, kOutside, {0, 1}}},
};

// gtest finds this by argument-dependent lookup and prints the case name instead of the raw bytes
// of the struct.
void PrintTo(const BlockCase &c, std::ostream *out) { *out << c.name; }

class EditorModelBlocks : public ::testing::TestWithParam<BlockCase> {};

TEST_P(EditorModelBlocks, ReportsSelectionPerLine) {
    const BlockCase &c = GetParam();
    EditorModel model = LoadedModel(kFourLines);
    ASSERT_TRUE(model.SetBlock(c.block));
    EXPECT_EQ(ReportedSelections(model), c.lines);
}

TEST_P(EditorModelBlocks, ReportsKindAndStartLineInInfo) {
    const BlockCase &c = GetParam();
    EditorModel model = LoadedModel(kFourLines);
    ASSERT_TRUE(model.SetBlock(c.block));
    EditorInfo info;
    // Filling the record with nonzero bytes makes the reserved-field checks mean something: they
    // pass only if the command wrote the zeros itself.
    std::memset(&info, 0xA5, sizeof info);
    ASSERT_EQ(hosting::ServeEditorCommand(model, ECTL_GETINFO, &info), 1);
    EXPECT_EQ(info.TotalLines, 4);
    EXPECT_EQ(info.BlockType, c.blockType);
    EXPECT_EQ(info.BlockStartLine, c.block.startLine);
    for (int32_t reserved : info.ReservedLeading) EXPECT_EQ(reserved, 0);
    for (int32_t reserved : info.ReservedMiddle) EXPECT_EQ(reserved, 0);
    for (int32_t reserved : info.ReservedTrailing) EXPECT_EQ(reserved, 0);
}

// The case names contain spaces and an apostrophe, which gtest does not accept in test names, so
// they go through CaseName.
INSTANTIATE_TEST_SUITE_P(Blocks, EditorModelBlocks, ::testing::ValuesIn(kBlockCases),
                         [](const auto &info) { return testing::CaseName(info.param.name); });

TEST(EditorModelBlockRules, RefusesBlocksThatDoNotFitTheText) {
    const Block invalid[] = {
        {BlockKind::Stream, -1, 0, 1, 0},  // starts above the text
        {BlockKind::Stream, 4, 0, 4, 0},   // starts past the last line
        {BlockKind::Stream, 0, 0, 5, 0},   // ends beyond one past the last line
        {BlockKind::Stream, 0, 0, 4, 1},   // past the last line only at column 0
        {BlockKind::Stream, 2, 1, 1, 0},   // ends before it starts
        {BlockKind::Stream, 1, 3, 1, 2},
        {BlockKind::Stream, 0, -1, 1, 0},  // negative column
        {BlockKind::Column, 2, 0, 1, 3},   // lines reversed
        {BlockKind::Column, 0, 0, 4, 3},   // past the last line
        {BlockKind::Column, -1, 0, 1, 3},
        {BlockKind::Column, 0, 3, 1, 2},   // columns reversed
        {BlockKind::Column, 0, 2, 1, 2},   // no column wide
        {BlockKind::Column, 0, -2, 1, 2},
    };
    EditorModel model = LoadedModel(kFourLines);
    // A valid block set once before the loop: every refusal must leave it in place, so a bad block
    // never replaces or clears the current one.
    const Block kept{BlockKind::Column, 0, 1, 1, 2};
    ASSERT_TRUE(model.SetBlock(kept));
    for (const Block &block : invalid) {
        // On a failure this prints kind, start line, start column, end line and end column, in
        // that order, to tell which entry it was.
        SCOPED_TRACE(::testing::PrintToString(std::vector<int>{static_cast<int>(block.kind),
                                                               block.startLine, block.startColumn,
                                                               block.endLine, block.endColumn}));
        EXPECT_FALSE(model.SetBlock(block));
        EXPECT_EQ(model.CurrentBlock(), kept);
    }
}

TEST(EditorModelBlockRules, ClearingTheBlockReportsNoneAgain) {
    EditorModel model = LoadedModel(kFourLines);
    ASSERT_TRUE(model.SetBlock({BlockKind::Stream, 1, 0, 2, 0}));
    model.ClearBlock();
    EditorInfo info{};
    ASSERT_EQ(hosting::ServeEditorCommand(model, ECTL_GETINFO, &info), 1);
    EXPECT_EQ(info.BlockType, BTYPE_NONE);
    EXPECT_EQ(info.BlockStartLine, 0);
    EXPECT_EQ(ReportedSelections(model), std::vector<LineSelection>(4, kOutside));
}

}  // namespace
}  // namespace quillet::editor
