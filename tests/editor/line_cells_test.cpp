// The terminal editor's cells of a long line of the model stay right
// through edits, undo and redo, and a change of tab size: each look-up
// agrees with a walk over the line's current text from its start.
#include <gtest/gtest.h>

#include <string>

#include "editor/app/tui/glyphs.h"
#include "editor/app/tui/line_cells.h"
#include "editor/model/editor_model.h"
#include "editor/text/screen_cells.h"
#include "editor/text/utf8_chars.h"

namespace quillet::app::tui {
namespace {

// Each look-up on line 0 against a walk over its text from the start.
void ExpectAgreesWithWalk(const editor::EditorModel &model) {
    const std::string text(model.LineText(0));
    const int length = static_cast<int>(text.size());
    EXPECT_EQ(LineCellsOf(model, 0), CellWidth(text));
    for (int pos = 0; pos <= length; pos += pos < length - 20 ? 4093 : 1) {
        SCOPED_TRACE(pos);
        EXPECT_EQ(CellOnLine(model, 0, pos), CellOf(text, pos));
        EXPECT_EQ(CharOnLine(model, 0, pos), text::CharOfByte(text, pos));
        if (pos > 0) {
            EXPECT_EQ(PreviousPositionOnLine(model, 0, pos), PreviousPosition(text, pos));
        }
    }
    for (int cell = 0; cell < CellWidth(text) + 4; cell += 4099) {
        EXPECT_EQ(PositionAtCellOnLine(model, 0, cell, true), PositionAtCell(text, cell, true));
        const text::CellPoint start = DrawStartOnLine(model, 0, cell);
        EXPECT_LE(start.cell, cell);
        EXPECT_EQ(start.cell, CellOf(text, start.byte));
    }
}

TEST(LineCells, FollowEditsUndoAndTabSize) {
    std::string line;
    while (line.size() < kCheckpointedLine + 4096) line += "ab\t\xe6\x97\xa5" "cd";
    editor::EditorModel model;
    ASSERT_TRUE(model.LoadBytes(line + "\nshort\n"));
    ExpectAgreesWithWalk(model);

    const struct {
        const char *name;
        editor::TextPosition at;
        const char *text;
    } edits[] = {
        {"a tab at the start", {0, 0}, "\t"},
        {"a wide character", {0, 1}, "\xef\xbc\xa1"},
        {"a bad byte mid-line", {0, kCheckpointedLine}, "\x80"},
    };
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.name);
        ASSERT_TRUE(model.InsertText(edit.at, edit.text));
        ExpectAgreesWithWalk(model);
    }
    ASSERT_TRUE(model.DeleteText({0, 0}, 1));
    ExpectAgreesWithWalk(model);
    ASSERT_TRUE(model.Undo());
    ExpectAgreesWithWalk(model);
    ASSERT_TRUE(model.Redo());
    ExpectAgreesWithWalk(model);

    const int tabSize = TabSize();
    SetTabSize(3);
    ExpectAgreesWithWalk(model);
    SetTabSize(tabSize);
}

TEST(LineCells, KeptApartForTwoModels) {
    const std::string tabs(kCheckpointedLine, '\t');
    const std::string plain(kCheckpointedLine, 'x');
    editor::EditorModel first, second;
    ASSERT_TRUE(first.LoadBytes(tabs));
    ASSERT_TRUE(second.LoadBytes(plain));
    EXPECT_EQ(CellOnLine(first, 0, 10), 10 * TabSize());
    EXPECT_EQ(CellOnLine(second, 0, 10), 10);
    EXPECT_EQ(CellOnLine(first, 0, 10), 10 * TabSize());
}

}  // namespace
}  // namespace quillet::app::tui
