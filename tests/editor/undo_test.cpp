// The undo journal: groups undone as one step, the modified flag.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/editor/editor_test_support.h"

namespace quillet::editor {
namespace {

using testing::GetString;
using testing::InsertText;
using testing::LoadedModel;
using testing::ReportedSelections;
using testing::SetPosition;

constexpr const char *kText = "one\ntwo\r\nthree\n";

// What a plug-in command does: comment every line of the block.
void CommentBlockLines(EditorModel &model) {
    ScopedUndoGroup group(model);
    for (int line = 0; line < 3; ++line) {
        // The column comes from the block, asked for line by line: with a column block from 1 to
        // 3, "one" becomes "o//ne". A failed ASSERT leaves only this helper, not the test that
        // called it, and the group ends with the scope.
        ASSERT_EQ(SetPosition(model, line, GetString(model, line).SelStart), 1);
        ASSERT_EQ(InsertText(model, "//"), 1);
    }
}

TEST(EditorModelUndo, UndoesAGroupAsOneStep) {
    EditorModel model = LoadedModel(kText);
    ASSERT_TRUE(model.SetBlock({BlockKind::Column, 0, 1, 2, 3}));
    ASSERT_TRUE(model.SetCursor({2, 5}));
    const std::vector<LineSelection> selections = ReportedSelections(model);

    CommentBlockLines(model);
    ASSERT_EQ(model.ToString(), "o//ne\nt//wo\r\nt//hree\n");
    // If the markers had left the selections alone, the check after Undo would pass without
    // anything being restored.
    ASSERT_NE(ReportedSelections(model), selections);

    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.ToString(), kText);
    EXPECT_EQ(model.Cursor(), (TextPosition{2, 5}));
    EXPECT_EQ(ReportedSelections(model), selections);
    EXPECT_FALSE(model.CanUndo());
    EXPECT_FALSE(model.Undo());
    EXPECT_FALSE(model.Modified());
}

TEST(EditorModelUndo, EditsOutsideAGroupAreUndoneOneByOne) {
    EditorModel model = LoadedModel(kText);
    const struct {
        std::function<bool(EditorModel &)> edit;
        const char *after;
    } steps[] = {
        {[](EditorModel &m) { return m.InsertText({0, 0}, "A"); }, "Aone\ntwo\r\nthree\n"},
        {[](EditorModel &m) { return m.SplitLine({1, 1}); }, "Aone\nt\nwo\r\nthree\n"},
        {[](EditorModel &m) { return m.JoinLines(2); }, "Aone\nt\nwothree\n"},
        {[](EditorModel &m) { return m.DeleteText({2, 1}, 3); }, "Aone\nt\nwree\n"},
        {[](EditorModel &m) { return m.JoinLines(0); }, "Aonet\nwree\n"},
    };
    std::vector<std::string> texts = {kText};
    for (const auto &step : steps) {
        ASSERT_TRUE(step.edit(model));
        ASSERT_EQ(model.ToString(), step.after);
        texts.push_back(step.after);
    }
    // The last entry is the text the model holds now. Without it the list ends with the text the
    // first Undo must give, and five entries remain for the five steps.
    texts.pop_back();
    while (!texts.empty()) {
        ASSERT_TRUE(model.Undo());
        EXPECT_EQ(model.ToString(), texts.back());
        texts.pop_back();
    }
    EXPECT_FALSE(model.CanUndo());
    EXPECT_EQ(model.LineCount(), 4);
    // JoinLines(2) removed the CRLF after "wo", so its undo has to bring back that kind of break
    // and not a plain LF.
    EXPECT_EQ(model.LineEndingOf(1), LineEnding::CrLf);
}

TEST(EditorModelUndo, NestedGroupsCountAsOne) {
    EditorModel model = LoadedModel(kText);
    model.BeginUndoGroup();
    ASSERT_TRUE(model.InsertText({0, 0}, "a"));
    model.BeginUndoGroup();
    ASSERT_TRUE(model.SplitLine({1, 1}));
    model.EndUndoGroup();
    // Ending the inner group leaves the outer one open, so this edit still falls into the same
    // step.
    ASSERT_TRUE(model.InsertText({2, 0}, "b"));
    EXPECT_FALSE(model.Undo()) << "refused while the group is open";
    model.EndUndoGroup();
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.ToString(), kText);
    EXPECT_FALSE(model.CanUndo());
}

TEST(EditorModelUndo, GroupWithoutChangesLeavesNoStep) {
    EditorModel model = LoadedModel(kText);
    ASSERT_TRUE(model.InsertText({0, 0}, "x"));
    {
        ScopedUndoGroup group(model);
        ASSERT_TRUE(model.SetCursor({1, 1}));
        ASSERT_FALSE(model.InsertText({9, 0}, "y"));
    }
    // If the group had left an empty step, this Undo would use it up and the "x" would stay in the
    // text.
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.ToString(), kText);
    EXPECT_FALSE(model.CanUndo());
}

TEST(EditorModelUndo, RestoresAStreamBlockMovedByTheGroup) {
    EditorModel model = LoadedModel(kText);
    const Block block{BlockKind::Stream, 0, 1, 2, 2};
    ASSERT_TRUE(model.SetBlock(block));
    {
        ScopedUndoGroup group(model);
        ASSERT_TRUE(model.InsertText({0, 0}, "//"));
        ASSERT_TRUE(model.SplitLine({1, 0}));
        ASSERT_TRUE(model.InsertText({3, 0}, "//"));
    }
    ASSERT_NE(model.CurrentBlock(), block);
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.CurrentBlock(), block);
}

TEST(EditorModelUndo, UndoingOneGroupKeepsTheColumnSpansOfTheOneBefore) {
    EditorModel model = LoadedModel(kText);
    ASSERT_TRUE(model.SetBlock({BlockKind::Column, 0, 1, 2, 3}));
    CommentBlockLines(model);
    const std::vector<LineSelection> afterFirst = ReportedSelections(model);
    CommentBlockLines(model);
    ASSERT_TRUE(model.Undo());
    // The spans must be those the first group left, not the ones of the block as it was set.
    EXPECT_EQ(ReportedSelections(model), afterFirst);
    EXPECT_EQ(model.ToString(), "o//ne\nt//wo\r\nt//hree\n");
}

TEST(EditorModelUndo, WithoutUndoEditsKeepNoHistory) {
    EditorModel model = LoadedModel(kText);
    ASSERT_TRUE(model.SetUndoEnabled(false));
    ASSERT_TRUE(model.InsertText({0, 0}, "x"));
    EXPECT_FALSE(model.CanUndo());
    EXPECT_FALSE(model.Undo());
    EXPECT_TRUE(model.Modified());
    model.BeginUndoGroup();
    EXPECT_FALSE(model.SetUndoEnabled(true)) << "refused while a group is open";
    model.EndUndoGroup();
    ASSERT_TRUE(model.SetUndoEnabled(true));
    EXPECT_TRUE(model.Modified());
}

TEST(EditorModelModified, FollowsEditsSavesAndUndo) {
    EditorModel model = LoadedModel(kText);
    EXPECT_FALSE(model.Modified());
    ASSERT_TRUE(model.InsertText({0, 0}, "a"));
    EXPECT_TRUE(model.Modified());
    ASSERT_TRUE(model.Undo());
    EXPECT_FALSE(model.Modified()) << "back at the loaded text";

    ASSERT_TRUE(model.InsertText({0, 0}, "a"));
    model.MarkSaved();
    EXPECT_FALSE(model.Modified());
    ASSERT_TRUE(model.InsertText({0, 0}, "b"));
    ASSERT_TRUE(model.Undo());
    EXPECT_FALSE(model.Modified()) << "back at the saved text";
    ASSERT_TRUE(model.Undo());
    EXPECT_TRUE(model.Modified()) << "before the saved text";
    ASSERT_TRUE(model.InsertText({0, 0}, "c"));
    EXPECT_TRUE(model.Modified()) << "as many steps as when saved, but other text";
    ASSERT_TRUE(model.Undo());
    // The text is the loaded one again, but the flag now goes by the last save, which had the "a"
    // in front.
    EXPECT_TRUE(model.Modified());
}

TEST(EditorModelModified, FailedEditsAndReadsLeaveItClear) {
    EditorModel model = LoadedModel(kText);
    GetString(model, 0);
    ASSERT_EQ(SetPosition(model, 1, 1), 1);
    ASSERT_TRUE(model.SetBlock({BlockKind::Stream, 0, 0, 1, 0}));
    ASSERT_FALSE(model.SplitLine({0, 10}));
    // Inserting nothing succeeds, unlike the split past the end of "one", yet neither may leave a
    // step or set the flag.
    ASSERT_TRUE(model.InsertText({0, 0}, ""));
    EXPECT_FALSE(model.Modified());
    EXPECT_FALSE(model.CanUndo());
}

}  // namespace
}  // namespace quillet::editor
