// The block walk from the menu to the text, as a table of scenarios: a text,
// a block and a kind give the text after. Runs natively and under Wine.
#include <string>
#include <vector>

#include "tests/e2e/editor_plugin.h"

namespace {

using namespace quillet::testing;
using quillet::editor::Block;

// Runs the commenting walk from menu choice to changed text, first for its result and then for the
// editor commands it sends. A Scenario's markers are stored as kind 1, its text and block go into
// the model, and menu answer 0 starts the walk; the model's text must then equal expected.
// WalkCalls uses the same path with the call log on, to pin down which lines are read and where
// the cursor is set. Markers, text and block must all be in place before the menu opens, because
// the walk runs inside that call.
struct Scenario {
    const char *name;
    std::string text;
    Block block;  // kind None: no block
    std::string begin, end;
    std::string expected;
};

const Scenario kScenarios[] = {
    {"NoBlockLine", "abc\ndef\n", {}, "//", "", "abc\ndef\n"},
    {"NoBlockPaired", "abc\ndef\n", {}, "/*", "*/", "abc\ndef\n"},
    {"EmptySelectionLine", "abcdef\n", Stream(0, 3, 0, 3), "//", "", "abcdef\n"},
    {"EmptySelectionPaired", "abcdef\n", Stream(0, 3, 0, 3), "/*", "*/", "abcdef\n"},
    {"InsideOneLineLine", "abcdef\nxyz\n", Stream(0, 2, 0, 4), "//", "", "ab//cdef\nxyz\n"},
    {"InsideOneLinePaired", "abcdef\nxyz\n", Stream(0, 2, 0, 4), "/*", "*/", "ab/*cd*/ef\nxyz\n"},
    {"ManyLinesEndingInsideLine", "ab cd\nline\nxyz rest\n", Stream(0, 3, 2, 3), "//", "",
     "ab //cd\n//line\n//xyz rest\n"},
    {"ManyLinesEndingInsidePaired", "ab cd\nline\nxyz rest\n", Stream(0, 3, 2, 3), "/*", "*/",
     "ab /*cd\nline\nxyz*/ rest\n"},
    {"EndsAtColumnZeroLine", "one\ntwo\nthree\n", Stream(0, 0, 2, 0), "//", "",
     "//one\n//two\nthree\n"},
    {"EndsAtColumnZeroPaired", "one\ntwo\nthree\n", Stream(0, 0, 2, 0), "/*", "*/",
     "/*one\ntwo*/\nthree\n"},
    {"WholeLinePaired", "abcdef\nnext\n", Stream(0, 0, 1, 0), "/*", "*/", "/*abcdef*/\nnext\n"},
    {"ColumnLine", "abcdef\nghijkl\nmnopqr\nstuvwx\n", Column(0, 2, 2, 4), "//", "",
     "ab//cdef\ngh//ijkl\nmn//opqr\nstuvwx\n"},
    {"ColumnPaired", "abcdef\nghijkl\nmnopqr\nstuvwx\n", Column(0, 2, 2, 4), "<!--", "-->",
     "ab<!--cd-->ef\ngh<!--ij-->kl\nmn<!--op-->qr\nstuvwx\n"},
    {"EmptyLineInsideLine", "abc\n\nxyz\n", Stream(0, 1, 2, 2), "#", "", "a#bc\n#\n#xyz\n"},
    {"EmptyLineInsidePaired", "abc\n\nxyz\n", Stream(0, 1, 2, 2), "/*", "*/",
     "a/*bc\n\nxy*/z\n"},
    {"EmptyLineLastBeforeColumnZeroPaired", "abc\n\nxyz\n", Stream(0, 1, 2, 0), "/*", "*/",
     "a/*bc\n*/\nxyz\n"},
    {"RunsPastLastLinePaired", "abc\ndef", Stream(0, 1, 2, 0), "/*", "*/", "a/*bc\ndef*/"},
    {"RunsPastLastLineLine", "abc\ndef", Stream(0, 1, 2, 0), "//", "", "a//bc\n//def"},
    {"WholeFileWithFinalNewlinePaired", "abc\ndef\n", Stream(0, 0, 2, 0), "/*", "*/",
     "/*abc\ndef*/\n"},
    {"CrLfKeptPaired", "abc\r\ndef\r\n", Stream(0, 0, 2, 0), "/*", "*/", "/*abc\r\ndef*/\r\n"},
    {"BlankMarkersKept", "x\n", Stream(0, 0, 0, 1), " ( ", " ) ", " ( x ) \n"},
    {"LongMarkers", "x\n", Stream(0, 0, 1, 0), std::string(24, '<'), std::string(24, '>'),
     std::string(24, '<') + "x" + std::string(24, '>') + "\n"},
};

class WalkScenario : public EditorPlugin, public ::testing::WithParamInterface<Scenario> {};

TEST_P(WalkScenario, CommentsTheBlock) {
    const Scenario &s = GetParam();
    Bind();
    Load(s.text);
    if (s.block.kind != quillet::editor::BlockKind::None) Select(s.block);
    StoreFirstKind(s.begin, s.end);
    host->menuAnswer = 0;
    EXPECT_EQ(OpenFromEditor(), InvalidHandle());
    EXPECT_EQ(model.ToString(), s.expected);
}

// The names become part of the test names, where gtest accepts only letters, digits and
// underscores, and they must be unique.
INSTANTIATE_TEST_SUITE_P(Table, WalkScenario, ::testing::ValuesIn(kScenarios),
                         [](const auto &info) { return std::string(info.param.name); });

class WalkCalls : public EditorPlugin {
protected:
    // Callers bind, load and select first. The log starts after the markers are stored, just
    // before the entry is called, so it holds what the walk sends.
    void Run(const std::string &begin, const std::string &end) {
        StoreFirstKind(begin, end);
        host->menuAnswer = 0;
        StartEditorCallLog();
        OpenFromEditor();
    }
};

TEST_F(WalkCalls, NoBlockSendsNothingAfterGetInfo) {
    Bind();
    Load("abc\n");
    Run("/*", "*/");
    // Stops the test if the log is empty, since the next line indexes its first entry.
    ASSERT_EQ(EditorCallLog().size(), 1u);
    EXPECT_EQ(EditorCallLog()[0].command, ECTL_GETINFO);
    EXPECT_EQ(model.Cursor().line, 0);
    EXPECT_EQ(model.Cursor().pos, 0);
}

TEST_F(WalkCalls, VisitsTheBlockAndOneLineMoreOnly) {
    Bind();
    std::string text;
    // The text is far longer than the block, so a walk that scanned from the top or on to the end
    // would show up in LinesRead.
    for (int i = 0; i < 1000; ++i) text += "line " + std::to_string(i) + "\n";
    Load(text);
    Select(Stream(500, 0, 503, 2));
    Run("/*", "*/");
    // Paired stream: first line read twice (begin marker), middle lines once,
    // last line twice (selection ends there); the walk stops after it.
    EXPECT_EQ(LinesRead(), (std::vector<int>{500, 500, 501, 502, 503, 503, 504}));
    EXPECT_EQ(model.LineText(500), "/*line 500");
    EXPECT_EQ(model.LineText(503), "li*/ne 503");
}

TEST_F(WalkCalls, ColumnPairedReadsEachLineTwiceAndEndsBelow) {
    Bind();
    Load("abcd\nefgh\nijkl\n");
    Select(Column(0, 1, 1, 3));
    Run("(", ")");
    EXPECT_EQ(LinesRead(), (std::vector<int>{0, 0, 1, 1, 2}));
    // Nothing but reads after the line below the block.
    EXPECT_EQ(EditorCallLog().back().command, ECTL_GETSTRING);
    EXPECT_EQ(model.ToString(), "a(bc)d\ne(fg)h\nijkl\n");
}

TEST_F(WalkCalls, LineStyleReadsEachLineOnceAndPositionsWithTheTemplate) {
    Bind();
    Load("abc\ndef\nghi\n");
    Select(Stream(0, 1, 1, 2));
    Run("//", "");
    EXPECT_EQ(LinesRead(), (std::vector<int>{0, 1, 2}));
    std::vector<std::pair<int, int>> positions;
    for (const auto &call : EditorCallLog())
        if (call.command == ECTL_SETPOSITION) positions.emplace_back(call.line, call.position);
    EXPECT_EQ(positions, (std::vector<std::pair<int, int>>{{0, 1}, {1, 0}}));
}

TEST_F(WalkCalls, OpenCommentAtTheEndOfTheTextIsClosedAfterItsLastCharacter) {
    Bind();
    Load("abc\ndefg");
    Select(Stream(0, 0, 2, 0));
    Run("/*", "*/");
    EXPECT_EQ(LinesRead(), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(model.ToString(), "/*abc\ndefg*/");
}

}  // namespace
