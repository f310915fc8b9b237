// The plug-in's side of the model counts characters: lengths, selections and
// cursor positions of UTF-8 lines, column blocks as screen rectangles, and a
// byte order mark kept out of line 1.
#include <gtest/gtest.h>

#include "tests/editor/editor_test_support.h"

namespace quillet::editor {
namespace {

using testing::GetString;
using testing::InsertText;
using testing::LoadedModel;
using testing::ReportedSelections;
using testing::SetPosition;

TEST(EditorModelCharacters, LengthsAndStreamSelectionsCountCharacters) {
    EditorModel model = LoadedModel("h\xc3\xa9llo\n\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\n");
    // From after h (byte 1) to before 語 (byte 6 of line 2).
    ASSERT_TRUE(model.SetBlock({BlockKind::Stream, 0, 1, 1, 6}));
    EXPECT_EQ(GetString(model, 0).StringLength, 5);
    EXPECT_EQ(GetString(model, 1).StringLength, 3);
    EXPECT_EQ(ReportedSelections(model), (std::vector<LineSelection>{{1, -1}, {0, 2}, {-1, -1}}));
}

TEST(EditorModelCharacters, SetPositionTakesCharactersAndInsertsBetweenThem) {
    EditorModel model = LoadedModel("\xe6\x97\xa5\xe6\x9c\xac\n");
    ASSERT_EQ(SetPosition(model, 0, 1), 1);
    EXPECT_EQ(model.Cursor(), (TextPosition{0, 3}));
    ASSERT_EQ(InsertText(model, "/*"), 1);
    // Past the end a position is a padding space.
    ASSERT_EQ(SetPosition(model, 0, 6), 1);
    ASSERT_EQ(InsertText(model, "*/"), 1);
    EXPECT_EQ(model.ToString(), "\xe6\x97\xa5/*\xe6\x9c\xac  */\n");
    EXPECT_EQ(SetPosition(model, 0, -1), 0);
}

TEST(EditorModelCharacters, ColumnBlockTakesEveryCharacterItCovers) {
    // Cells 8 and 9 on each line: x and the space after it, "if" after the
    // tab, and on the third line the second tab alone (it starts at cell 8).
    EditorModel model = LoadedModel("int\tx = 1;\n\tif (x) {\n\t\treturn;\n");
    ASSERT_TRUE(model.SetBlock({BlockKind::Column, 0, 8, 2, 10}));
    EXPECT_EQ(ReportedSelections(model),
              (std::vector<LineSelection>{{4, 6}, {1, 3}, {1, 2}, {-1, -1}}));
    // Stops every 4 cells: "1;", "x)" and "re" are in cells 8 and 9.
    ASSERT_TRUE(model.SetTabSize(4));
    EXPECT_EQ(ReportedSelections(model),
              (std::vector<LineSelection>{{8, 10}, {5, 7}, {2, 4}, {-1, -1}}));
    // Cells 2 and 3 at stops of 8: t and the tab after it, and the first tab
    // of the other lines, which covers them both, whole.
    ASSERT_TRUE(model.SetTabSize(8));
    ASSERT_TRUE(model.SetBlock({BlockKind::Column, 0, 2, 2, 4}));
    EXPECT_EQ(ReportedSelections(model),
              (std::vector<LineSelection>{{2, 4}, {0, 1}, {0, 1}, {-1, -1}}));
}

TEST(EditorModelCharacters, ColumnBlockTakesAWideCharacterUnderAnEdgeWhole) {
    EditorModel model = LoadedModel("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\nab\n");
    // Cells 1 and 2: the second half of 日 and the first of 本; past the
    // end of "ab" the line is padded.
    ASSERT_TRUE(model.SetBlock({BlockKind::Column, 0, 1, 1, 3}));
    EXPECT_EQ(ReportedSelections(model), (std::vector<LineSelection>{{0, 2}, {1, 3}, {-1, -1}}));
    ASSERT_TRUE(model.SetBlock({BlockKind::Column, 0, 5, 1, 7}));
    EXPECT_EQ(ReportedSelections(model), (std::vector<LineSelection>{{2, 4}, {5, 7}, {-1, -1}}));
}

TEST(EditorModelCharacters, ColumnBlockEdgesFollowAnInsertion) {
    EditorModel model = LoadedModel("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\n");
    ASSERT_TRUE(model.SetBlock({BlockKind::Column, 0, 2, 0, 4}));  // 本
    EXPECT_EQ(ReportedSelections(model)[0], (LineSelection{1, 2}));
    ASSERT_EQ(SetPosition(model, 0, 1), 1);
    ASSERT_EQ(InsertText(model, "/*"), 1);
    // The marker went in at the block's left edge: the edges moved with it.
    EXPECT_EQ(ReportedSelections(model)[0], (LineSelection{3, 4}));
}

// A plain ASCII text is known to be so from its loading; an insertion of
// other characters, or a tab, ends that for the lines that hold them, and an
// undo does not make the counting wrong.
TEST(EditorModelCharacters, APlainTextCountsCharactersOnceOtherTextGoesIn) {
    struct Case {
        const char *inserted;
        int length;     // of line 1 after the insertion, in characters
        int afterIt;    // character position just after the inserted text
        int blockEnd;   // a column block over cells 0-8, padded: its end, in characters
    };
    for (const Case &c : {Case{"\xc3\xa9", 7, 3, 9}, Case{"\xe6\x97\xa5", 7, 3, 8}, Case{"\t", 7, 3, 4}}) {
        SCOPED_TRACE(c.inserted);
        EditorModel model = LoadedModel("abcdef\nghijkl\n");
        ASSERT_EQ(SetPosition(model, 0, 2), 1);
        ASSERT_EQ(InsertText(model, c.inserted), 1);
        EXPECT_EQ(GetString(model, 0).StringLength, c.length);
        EXPECT_EQ(GetString(model, 1).StringLength, 6);
        ASSERT_EQ(SetPosition(model, 0, c.afterIt), 1);
        ASSERT_EQ(InsertText(model, "/"), 1);
        EXPECT_EQ(model.LineText(0), std::string("ab") + c.inserted + "/cdef");
        ASSERT_TRUE(model.SetBlock({BlockKind::Column, 0, 0, 1, 9}));
        EXPECT_EQ(ReportedSelections(model)[0], (LineSelection{0, c.blockEnd}));
        EXPECT_EQ(ReportedSelections(model)[1], (LineSelection{0, 9}));
        ASSERT_TRUE(model.Undo());
        ASSERT_TRUE(model.Undo());
        EXPECT_EQ(GetString(model, 0).StringLength, 6);
    }
}

TEST(EditorModelCharacters, AByteOrderMarkStaysFirstAndOutOfLineOne) {
    const std::string text = "\xef\xbb\xbfone\ntwo\n";
    EditorModel model = LoadedModel(text);
    EXPECT_TRUE(model.HasByteOrderMark());
    EXPECT_EQ(model.LineText(0), "one");
    EXPECT_EQ(model.ToString(), text);
    ASSERT_EQ(SetPosition(model, 0, 0), 1);
    ASSERT_EQ(InsertText(model, "//"), 1);
    EXPECT_EQ(model.ToString(), "\xef\xbb\xbf//one\ntwo\n");
    // Only at the very start is it a mark.
    EXPECT_FALSE(LoadedModel("a\xef\xbb\xbf").HasByteOrderMark());
}

}  // namespace
}  // namespace quillet::editor
