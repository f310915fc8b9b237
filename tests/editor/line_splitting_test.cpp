// How loaded text is cut into lines and written back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/editor/editor_test_support.h"

namespace quillet::editor {
namespace {

using testing::GetString;
using testing::LoadedModel;

struct SplitCase {
    std::string text;
    std::vector<std::string> lines;
    std::vector<LineEnding> endings;
    int userLines;
};

constexpr auto N = LineEnding::None;
constexpr auto L = LineEnding::Lf;
constexpr auto C = LineEnding::CrLf;

const SplitCase kSplitCases[] = {
    {"", {""}, {N}, 0},
    {"a", {"a"}, {N}, 1},
    {"a\n", {"a", ""}, {L, N}, 1},
    {"a\nb\n", {"a", "b", ""}, {L, L, N}, 2},
    {"a\nb", {"a", "b"}, {L, N}, 2},
    {"\n", {"", ""}, {L, N}, 1},
    {"\n\n", {"", "", ""}, {L, L, N}, 2},
    {"a\r\nb\r\n", {"a", "b", ""}, {C, C, N}, 2},
    {"\r\n", {"", ""}, {C, N}, 1},
    {"a\r\nb\nc", {"a", "b", "c"}, {C, L, N}, 3},
    {"a\rb\n", {"a\rb", ""}, {L, N}, 1},       // a lone CR is an ordinary byte
    {"a\r", {"a\r"}, {N}, 1},                  // CR at the end without LF
    {"\r\r\n", {"\r", ""}, {C, N}, 1},         // only the CR before LF belongs to the ending
    {std::string("a\0b\n\xff\xfe\x80", 7), {std::string("a\0b", 3), "\xff\xfe\x80"}, {L, N}, 2},
    {std::string("\0\n\0", 3), {std::string("\0", 1), std::string("\0", 1)}, {L, N}, 2},
};

class EditorModelLines : public ::testing::TestWithParam<SplitCase> {};

TEST_P(EditorModelLines, SplitsOnLineFeedsAndWritesBackTheSameBytes) {
    const SplitCase &c = GetParam();
    EditorModel model = LoadedModel(c.text);
    ASSERT_EQ(model.LineCount(), static_cast<int>(c.lines.size()));
    for (int line = 0; line < model.LineCount(); ++line) {
        SCOPED_TRACE(line);
        EXPECT_EQ(model.LineText(line), c.lines[line]);
        EXPECT_EQ(model.LineEndingOf(line), c.endings[line]);
    }
    EXPECT_EQ(model.UserLineCount(), c.userLines);
    EXPECT_EQ(model.ToString(), c.text);
    EXPECT_FALSE(model.Modified());
}

TEST_P(EditorModelLines, ServesLinesThroughGetString) {
    const SplitCase &c = GetParam();
    EditorModel model = LoadedModel(c.text);
    for (int line = 0; line < model.LineCount(); ++line) {
        SCOPED_TRACE(line);
        const EditorGetString string = GetString(model, line);
        EXPECT_EQ(string.StringNumber, line);
        ASSERT_NE(string.StringText, nullptr);
        EXPECT_EQ(std::string(string.StringText, string.StringLength), c.lines[line]);
        EXPECT_STREQ(string.StringEOL, EndingText(c.endings[line]));
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, EditorModelLines, ::testing::ValuesIn(kSplitCases));

TEST(EditorModelText, NewModelHoldsOneEmptyLine) {
    EditorModel model;
    EXPECT_EQ(model.LineCount(), 1);
    EXPECT_EQ(model.UserLineCount(), 0);
    EXPECT_EQ(model.ToString(), "");
    EXPECT_EQ(GetString(model, 0).StringLength, 0);
}

TEST(EditorModelText, DominantEndingIsCrLfOnlyWhenMostLinesUseIt) {
    const struct {
        const char *text;
        LineEnding dominant;
    } cases[] = {
        {"a\r\nb\r\nc\n", C}, {"a\nb\r\n", L}, {"a\nb\r\nc\r\n", C}, {"abc", L}, {"", L},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LoadedModel(c.text).DominantEnding(), c.dominant);
    }
}

TEST(EditorModelText, LoadingResetsCursorBlockAndHistory) {
    EditorModel model = LoadedModel("abc\ndef\n");
    ASSERT_TRUE(model.SetCursor({1, 2}));
    ASSERT_TRUE(model.SetBlock({BlockKind::Stream, 0, 0, 1, 1}));
    ASSERT_TRUE(model.InsertText({0, 0}, "x"));
    ASSERT_TRUE(model.LoadBytes("new"));
    EXPECT_EQ(model.Cursor(), (TextPosition{0, 0}));
    EXPECT_EQ(model.CurrentBlock().kind, BlockKind::None);
    EXPECT_FALSE(model.CanUndo());
    EXPECT_FALSE(model.Modified());
    EXPECT_EQ(model.ToString(), "new");
}

TEST(EditorModelText, OutOfRangeLineQueriesAreEmpty) {
    EditorModel model = LoadedModel("abc\n");
    for (int line : {-1, 2, 100}) {
        EXPECT_EQ(model.LineText(line), "");
        EXPECT_EQ(model.LineEndingOf(line), N);
    }
}

}  // namespace
}  // namespace quillet::editor
