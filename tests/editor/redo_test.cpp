// Redo: undone groups come back, with the cursor and block from after them,
// until a new edit forgets them; the saved state is found again.
#include <gtest/gtest.h>

#include <string>

#include "tests/editor/editor_test_support.h"

namespace quillet::editor {
namespace {

using testing::LoadedModel;

constexpr const char *kText = "one\ntwo\r\nthree\n";

// A plug-in command: a marker on every line, one group.
void CommentEveryLine(EditorModel &model) {
    ScopedUndoGroup group(model);
    for (int line = 0; line < model.UserLineCount(); ++line) ASSERT_TRUE(model.InsertText({line, 0}, "//"));
}

TEST(EditorModelRedo, RedoesEveryUndoneStepWithItsCursorAndBlock) {
    EditorModel model = LoadedModel(kText);
    ASSERT_TRUE(model.SetBlock({BlockKind::Stream, 0, 1, 2, 2}));
    CommentEveryLine(model);
    const Block blockAfterComment = model.CurrentBlock();
    ASSERT_TRUE(model.SetCursor({1, 3}));
    ASSERT_TRUE(model.SplitLine({1, 3}));
    ASSERT_TRUE(model.JoinLines(2));
    const std::string edited = model.ToString();
    const TextPosition cursor = model.Cursor();
    ASSERT_EQ(edited, "//one\n//t\nwo//three\n");

    for (int step = 0; step < 3; ++step) ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.ToString(), kText);
    EXPECT_FALSE(model.CanUndo());
    EXPECT_FALSE(model.Modified());

    ASSERT_TRUE(model.Redo());
    EXPECT_EQ(model.ToString(), "//one\n//two\r\n//three\n");
    EXPECT_EQ(model.CurrentBlock(), blockAfterComment);
    ASSERT_TRUE(model.Redo());
    ASSERT_TRUE(model.Redo());
    EXPECT_EQ(model.ToString(), edited);
    EXPECT_EQ(model.Cursor(), cursor);
    EXPECT_FALSE(model.CanRedo());
    EXPECT_FALSE(model.Redo());
    EXPECT_TRUE(model.Modified());
}

TEST(EditorModelRedo, ANewEditForgetsWhatCouldBeRedone) {
    EditorModel model = LoadedModel(kText);
    CommentEveryLine(model);
    ASSERT_TRUE(model.Undo());
    ASSERT_TRUE(model.CanRedo());
    ASSERT_TRUE(model.InsertText({2, 5}, "!"));
    EXPECT_FALSE(model.CanRedo());
    EXPECT_EQ(model.ToString(), "one\ntwo\r\nthree!\n");
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.ToString(), kText);
}

TEST(EditorModelRedo, TheSavedStateIsFoundAgainAcrossUndoAndRedo) {
    EditorModel model = LoadedModel(kText);
    CommentEveryLine(model);
    model.MarkSaved();
    ASSERT_TRUE(model.Undo());
    EXPECT_TRUE(model.Modified());
    ASSERT_TRUE(model.Redo());
    EXPECT_FALSE(model.Modified());
    // Past the save point a different edit is a different text.
    ASSERT_TRUE(model.Undo());
    ASSERT_TRUE(model.InsertText({0, 0}, "x"));
    EXPECT_TRUE(model.Modified());
}

TEST(EditorModelRedo, NothingToRedoInsideAGroupOrWithoutHistory) {
    EditorModel model = LoadedModel(kText);
    CommentEveryLine(model);
    ASSERT_TRUE(model.Undo());
    model.BeginUndoGroup();
    EXPECT_FALSE(model.CanRedo());
    EXPECT_FALSE(model.Redo());
    model.EndUndoGroup();
    ASSERT_TRUE(model.SetUndoEnabled(false));
    EXPECT_FALSE(model.Redo());
    EXPECT_EQ(model.ToString(), kText);
}

// A command over many lines is one step kept in a handful of segments, not
// a record a line: undoing and redoing it costs the same for any size.
TEST(EditorModelRedo, ACommandOverManyLinesUndoesAndRedoesWhole) {
    std::string text;
    for (int line = 0; line < 20000; ++line) text += "line " + std::to_string(line) + "\n";
    EditorModel model = LoadedModel(text);
    CommentEveryLine(model);
    const std::string commented = model.ToString();
    ASSERT_EQ(commented.substr(0, 16), "//line 0\n//line ");
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.ToString(), text);
    ASSERT_TRUE(model.Redo());
    EXPECT_EQ(model.ToString(), commented);
}

}  // namespace
}  // namespace quillet::editor
