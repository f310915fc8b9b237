// Redo: every undone step comes back with the cursor and block it left,
// until a new edit; joining edits into the last step.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/editor/editor_test_support.h"

namespace quillet::editor {
namespace {

using testing::LoadedModel;

// The second line ends in CR LF and its neighbours in LF, so an undo or redo that mixes up line
// endings shows in the text.
constexpr const char *kText = "one\ntwo\r\nthree\n";

// Each kind of line step: in one line, split, join, and a group of them.
const std::function<void(EditorModel &)> kEdits[] = {
    [](EditorModel &m) {
        ASSERT_TRUE(m.InsertText({0, 3}, " more"));
    },
    [](EditorModel &m) {
        ASSERT_TRUE(m.SplitLine({1, 1}));
    },
    [](EditorModel &m) { ASSERT_TRUE(m.JoinLines(0)); },
    [](EditorModel &m) { ASSERT_TRUE(m.JoinLines(m.LineCount() - 2)); },  // the last two
    [](EditorModel &m) {
        ASSERT_TRUE(m.DeleteText({0, 0}, 2));
    },
    [](EditorModel &m) {
        // The group closes when the lambda returns, which makes the calls below one undo step. The
        // block set first and the cursor moved last are not text, so the redo check needs the
        // whole snapshot to see them.
        ScopedUndoGroup group(m);
        ASSERT_TRUE(m.SetBlock({BlockKind::Column, 0, 1, 2, 2}));
        ASSERT_TRUE(m.SplitLine({0, 0}));
        ASSERT_TRUE(m.InsertText({1, 0}, "//"));
        ASSERT_TRUE(m.JoinLines(2));
        ASSERT_TRUE(m.SetCursor({2, 4}));
    },
};

struct Snapshot {
    std::string text;
    TextPosition cursor;
    Block block;
    // Compares the text, the cursor and the block member by member.
    friend bool operator==(const Snapshot &, const Snapshot &) = default;
};

Snapshot Take(const EditorModel &model) {
    return {model.ToString(), model.Cursor(), model.CurrentBlock()};
}

TEST(EditorModelRedo, RedoesEveryUndoneStepAndUndoesThemAgain) {
    EditorModel model = LoadedModel(kText);
    // states[0] is the loaded text and states[i] the state after the i-th edit, so six edits give
    // seven entries.
    std::vector<Snapshot> states = {Take(model)};
    for (const auto &edit : kEdits) {
        edit(model);
        states.push_back(Take(model));
    }
    EXPECT_FALSE(model.CanRedo());
    // Twice over: down to the loaded text and back up.
    for (int round = 0; round < 2; ++round) {
        for (size_t i = states.size() - 1; i > 0; --i) {
            ASSERT_TRUE(model.Undo());
            // Going down, just the text is compared; cursor and block are checked on the way up,
            // where redo has to bring them back.
            EXPECT_EQ(Take(model).text, states[i - 1].text) << i;
        }
        // One undo more than there were steps is refused, which also shows that the grouped edit
        // counted as one.
        EXPECT_FALSE(model.Undo());
        EXPECT_FALSE(model.Modified());
        for (size_t i = 1; i < states.size(); ++i) {
            // Redo number i has to give states[i] in full, the cursor and block included.
            ASSERT_TRUE(model.Redo());
            EXPECT_EQ(Take(model), states[i]) << i;
        }
        EXPECT_FALSE(model.Redo());
        EXPECT_TRUE(model.Modified());
    }
}

TEST(EditorModelRedo, ANewEditForgetsWhatCouldBeRedone) {
    EditorModel model = LoadedModel(kText);
    ASSERT_TRUE(model.InsertText({0, 0}, "a"));
    ASSERT_TRUE(model.InsertText({0, 0}, "b"));
    ASSERT_TRUE(model.Undo());
    ASSERT_TRUE(model.CanRedo());
    // The text is "aone" here, with the step that inserted "b" waiting to be redone. An edit on
    // another line still drops that step.
    ASSERT_TRUE(model.InsertText({1, 0}, "c"));
    EXPECT_FALSE(model.CanRedo());
    EXPECT_FALSE(model.Redo());
    EXPECT_EQ(model.ToString(), "aone\nctwo\r\nthree\n");
    // Two undos reach the loaded text: first "c" goes, then "a". The dropped "b" takes no step of
    // its own.
    ASSERT_TRUE(model.Undo());
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.ToString(), kText);
}

TEST(EditorModelRedo, ModifiedFollowsRedoToAndPastTheSavePoint) {
    EditorModel model = LoadedModel(kText);
    ASSERT_TRUE(model.InsertText({0, 0}, "a"));
    model.MarkSaved();
    ASSERT_TRUE(model.InsertText({0, 0}, "b"));
    ASSERT_TRUE(model.Undo());
    // The first undo returns to the saved "aone" and the second goes past it, so the model counts
    // as modified though no edit of its own is left in the text.
    ASSERT_TRUE(model.Undo());
    EXPECT_TRUE(model.Modified());
    ASSERT_TRUE(model.Redo());
    EXPECT_FALSE(model.Modified()) << "back at the saved text";
    ASSERT_TRUE(model.Redo());
    EXPECT_TRUE(model.Modified());
}

TEST(EditorModelRedo, JoinedEditsAreOneStepButNotAcrossASave) {
    EditorModel model = LoadedModel(kText);
    ASSERT_TRUE(model.InsertText({0, 0}, "a"));
    // The request applies to the edit that follows it, so it is made again before each edit that
    // is to join: "a", then "b", then the group with the split.
    model.JoinNextEditToLastUndoStep();
    ASSERT_TRUE(model.InsertText({0, 1}, "b"));
    model.JoinNextEditToLastUndoStep();
    {
        ScopedUndoGroup group(model);
        ASSERT_TRUE(model.SplitLine({0, 2}));
    }
    model.MarkSaved();
    // The same request straight after a save has no effect. Joining "c" to the saved step would
    // leave no undo stop at the saved text.
    model.JoinNextEditToLastUndoStep();
    ASSERT_TRUE(model.InsertText({0, 0}, "c"));
    ASSERT_TRUE(model.Undo());
    EXPECT_FALSE(model.Modified());
    EXPECT_EQ(model.ToString(), "ab\none\ntwo\r\nthree\n");
    // One undo takes back "a", "b" and the split together, and CanUndo confirms that nothing is
    // left below them.
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.ToString(), kText);
    EXPECT_FALSE(model.CanUndo());
    ASSERT_TRUE(model.Redo());
    EXPECT_EQ(model.ToString(), "ab\none\ntwo\r\nthree\n");
}

// A join asked for with nothing after it does not reach a later edit.
TEST(EditorModelRedo, AJoinWithoutAnEditLapsesWithItsGroup) {
    EditorModel model = LoadedModel(kText);
    ASSERT_TRUE(model.InsertText({0, 0}, "a"));
    {
        ScopedUndoGroup group(model);
        // The group ends without an edit, and the request ends with it.
        model.JoinNextEditToLastUndoStep();
    }
    ASSERT_TRUE(model.InsertText({0, 0}, "b"));
    // Takes back "b" alone. Had the request outlived its group, "a" would have gone too and the
    // text would be the loaded one.
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.ToString(), "aone\ntwo\r\nthree\n");
}

}  // namespace
}  // namespace quillet::editor
