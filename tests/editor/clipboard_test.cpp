// The editor's clipboard: a block's text copied, and pasted back as one
// undo step, as running text or as a rectangle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/app/tui/clipboard.h"
#include "tests/editor/editor_test_support.h"

namespace quillet::app::tui {
namespace {

using editor::BlockKind;
using editor::EditorModel;
using editor::testing::LoadedModel;

constexpr const char *kText = "abcdef\nghij\nkl\n";

TEST(Clipboard, CopiesStreamAndColumnBlocks) {
    EditorModel model = LoadedModel(kText);
    const struct {
        editor::Block block;
        std::vector<std::string> rows;
    } cases[] = {
        {{BlockKind::Stream, 0, 2, 0, 4}, {"cd"}},
        {{BlockKind::Stream, 0, 4, 2, 1}, {"ef", "ghij", "k"}},
        {{BlockKind::Stream, 1, 0, 3, 0}, {"ghij", "kl", ""}},  // ends after the last break
        // Past the last line, which has no break of its own.
        {{BlockKind::Stream, 2, 1, 4, 0}, {"l", ""}},
        {{BlockKind::Column, 0, 1, 2, 5}, {"bcde", "hij ", "l   "}},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(model.SetBlock(c.block));
        const Clip clip = CopyBlock(model);
        EXPECT_EQ(clip.rows, c.rows);
        EXPECT_EQ(clip.column, c.block.kind == BlockKind::Column);
    }
    model.ClearBlock();
    EXPECT_TRUE(CopyBlock(model).empty());
}

TEST(Clipboard, PastesAtTheCursorAsOneUndoStep) {
    const struct {
        Clip clip;
        editor::TextPosition cursor;
        const char *after;
        editor::TextPosition cursorAfter;
    } cases[] = {
        {{{"XY"}, false}, {0, 2}, "abXYcdef\nghij\nkl\n", {0, 4}},
        {{{"X", "Y", ""}, false}, {1, 1}, "abcdef\ngX\nY\nhij\nkl\n", {3, 0}},
        {{{"X", "Y"}, false}, {2, 4}, "abcdef\nghij\nkl  X\nY\n", {3, 1}},  // past the line's end
        {{{"12", "34"}, true}, {0, 1}, "a12bcdef\ng34hij\nkl\n", {0, 1}},
        // Past a short line's end, and on past the last line.
        {{{"12", "34", "56"}, true}, {2, 3}, "abcdef\nghij\nkl 12\n   34\n   56", {2, 3}},
    };
    for (const auto &c : cases) {
        EditorModel model = LoadedModel(kText);
        ASSERT_TRUE(model.SetCursor(c.cursor));
        ASSERT_TRUE(PasteClip(model, c.clip));
        EXPECT_EQ(model.ToString(), c.after);
        EXPECT_EQ(model.Cursor(), c.cursorAfter) << c.after;
        ASSERT_TRUE(model.Undo());
        EXPECT_EQ(model.ToString(), kText);
        EXPECT_FALSE(model.CanUndo());
    }
}

// A column block is a rectangle on screen: copied, each line gives the
// characters that start inside it; pasted, every row goes in at the same
// screen column.
TEST(Clipboard, ColumnBlocksGoByScreenColumns) {
    EditorModel copied = LoadedModel("a\tb\nh\xc3\xa9llo\n");
    ASSERT_TRUE(copied.SetBlock({BlockKind::Column, 0, 1, 1, 3}));
    EXPECT_EQ(CopyBlock(copied).rows, (std::vector<std::string>{"\t", "\xc3\xa9l"}));

    EditorModel pasted = LoadedModel("\tx\nabcdefghij\n");
    ASSERT_TRUE(pasted.SetCursor({0, 1}));  // x, in screen column 9
    ASSERT_TRUE(PasteClip(pasted, {{"1", "2"}, true}));
    EXPECT_EQ(pasted.ToString(), "\t1x\nabcdefgh2ij\n");
}

// A lone CR is a byte of its line, but inserting it could end the line.
TEST(Clipboard, AClipWithALoneCarriageReturnIsRefusedWhole) {
    EditorModel model = LoadedModel("a\rb\ncd\n");
    ASSERT_TRUE(model.SetBlock({BlockKind::Stream, 0, 0, 1, 1}));
    const Clip clip = CopyBlock(model);
    EXPECT_EQ(clip.rows, (std::vector<std::string>{"a\rb", "c"}));
    EXPECT_FALSE(Pastable(clip));
    ASSERT_TRUE(model.SetCursor({1, 2}));
    EXPECT_FALSE(PasteClip(model, clip));
    EXPECT_EQ(model.ToString(), "a\rb\ncd\n");
    EXPECT_FALSE(model.CanUndo());
}

}  // namespace
}  // namespace quillet::app::tui
