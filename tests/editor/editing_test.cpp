// Editing operations for the terminal editor: what they do to the bytes, and
// how the cursor and block follow them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/editor/editor_test_support.h"

namespace quillet::editor {
namespace {

using testing::LoadedModel;
using testing::ReportedSelections;

// One row of the table: a text to load, an edit to run on it, and the bytes that must result. The
// edit is a callable, so a row can chain operations with &&: the chain is true only if each step
// succeeded, and a refused step keeps the later ones from running.
struct EditCase {
    const char *name;
    const char *text;
    std::function<bool(EditorModel &)> edit;
    const char *expected;  // nullptr: the edit is refused
};

// Positions are byte offsets in a line and leave out its ending. A split gives the first half a
// new break of the text's dominant kind, while the old ending stays with the second half:
// "ab\r\ncd\nef\n" has one CRLF against two LFs, so a split at (0,1) gives "a\n" then "b\r\n". A
// join drops the first line's ending and keeps the second's. Only an insert may start past a
// line's end: "ab" at position 4 gets two spaces first.
const EditCase kEditCases[] = {
    {"insert keeps a CRLF ending", "ab\r\ncd\r\n",
     [](EditorModel &m) { return m.InsertText({0, 1}, "X"); }, "aXb\r\ncd\r\n"},
    {"insert into the last line", "ab\ncd", [](EditorModel &m) { return m.InsertText({1, 2}, "!"); },
     "ab\ncd!"},
    {"insert pads past the end", "ab\n", [](EditorModel &m) { return m.InsertText({0, 4}, "X"); },
     "ab  X\n"},
    {"delete inside a line", "abcdef\n", [](EditorModel &m) { return m.DeleteText({0, 2}, 2); },
     "abef\n"},
    {"delete a line's head", "abc\ndef\n", [](EditorModel &m) { return m.DeleteText({1, 0}, 1); },
     "abc\nef\n"},
    {"delete a line's tail", "abc\r\ndef", [](EditorModel &m) { return m.DeleteText({0, 1}, 2); },
     "a\r\ndef"},
    {"delete a whole line's text", "abc\ndef\n", [](EditorModel &m) { return m.DeleteText({0, 0}, 3); },
     "\ndef\n"},
    {"delete nothing", "abc\n", [](EditorModel &m) { return m.DeleteText({0, 3}, 0); }, "abc\n"},
    {"split inside a line", "abcd\n", [](EditorModel &m) { return m.SplitLine({0, 2}); }, "ab\ncd\n"},
    {"split uses the dominant CRLF", "ab\r\ncd\r\n", [](EditorModel &m) { return m.SplitLine({1, 1}); },
     "ab\r\nc\r\nd\r\n"},
    {"split keeps the old ending on the new line", "ab\r\ncd\nef\n",
     [](EditorModel &m) { return m.SplitLine({0, 1}); }, "a\nb\r\ncd\nef\n"},
    {"split the unterminated last line", "ab\r\ncd", [](EditorModel &m) { return m.SplitLine({1, 1}); },
     "ab\r\nc\r\nd"},
    {"split at the start", "ab", [](EditorModel &m) { return m.SplitLine({0, 0}); }, "\nab"},
    {"split at the end", "ab", [](EditorModel &m) { return m.SplitLine({0, 2}); }, "ab\n"},
    {"join two lines", "ab\ncd\n", [](EditorModel &m) { return m.JoinLines(0); }, "abcd\n"},
    {"join takes the next line's ending", "ab\r\ncd\nef", [](EditorModel &m) { return m.JoinLines(0); },
     "abcd\nef"},
    {"join with the last line", "ab\ncd", [](EditorModel &m) { return m.JoinLines(0); }, "abcd"},
    {"join after a split gives back the line",
     "abcdef\nx\n", [](EditorModel &m) { return m.SplitLine({0, 3}) && m.JoinLines(0); }, "abcdef\nx\n"},
    {"join after edits on both lines", "ab\ncd\n",
     [](EditorModel &m) { return m.InsertText({0, 0}, "<") && m.InsertText({1, 2}, ">") && m.JoinLines(0); },
     "<abcd>\n"},
    {"edit every line", "a\nb\r\nc",
     [](EditorModel &m) {
         // Line numbers hold from one insert to the next, since an insert adds no line and
         // lengthens only its own.
         return m.InsertText({0, 0}, "//") && m.InsertText({1, 0}, "//") && m.InsertText({2, 0}, "//");
     },
     "//a\n//b\r\n//c"},
    {"insert on a missing line", "ab\n", [](EditorModel &m) { return m.InsertText({2, 0}, "X"); }, nullptr},
    {"insert at a negative position", "ab\n", [](EditorModel &m) { return m.InsertText({0, -1}, "X"); },
     nullptr},
    {"insert a line feed", "ab\n", [](EditorModel &m) { return m.InsertText({0, 1}, "\n"); }, nullptr},
    {"delete past the end", "abc\n", [](EditorModel &m) { return m.DeleteText({0, 2}, 2); }, nullptr},
    {"delete a negative count", "abc\n", [](EditorModel &m) { return m.DeleteText({0, 2}, -1); }, nullptr},
    {"split past the end", "abc\n", [](EditorModel &m) { return m.SplitLine({0, 4}); }, nullptr},
    {"join the last line", "abc\n", [](EditorModel &m) { return m.JoinLines(1); }, nullptr},
    {"join a negative line", "abc\n", [](EditorModel &m) { return m.JoinLines(-1); }, nullptr},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EditCase. Without it a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const EditCase &c, std::ostream *out) { *out << c.name; }

class EditorModelEdits : public ::testing::TestWithParam<EditCase> {};

// Runs both kinds of row. A refused edit has to leave no trace; an accepted one is checked by its
// bytes and then by its line table.
TEST_P(EditorModelEdits, ProducesTheExpectedBytes) {
    const EditCase &c = GetParam();
    EditorModel model = LoadedModel(c.text);
    const std::string before = model.ToString();
    // This branch has to return before the code below, which builds a string view from the
    // expected text and cannot take a null pointer.
    if (c.expected == nullptr) {
        EXPECT_FALSE(c.edit(model));
        EXPECT_EQ(model.ToString(), before);
        // Equal bytes would not show an edit that was refused but still marked the text as
        // changed.
        EXPECT_FALSE(model.Modified());
        return;
    }
    ASSERT_TRUE(c.edit(model));
    EXPECT_EQ(model.ToString(), c.expected);
    // The line table agrees with the bytes: reloading them gives the same lines.
    EditorModel reloaded = LoadedModel(c.expected);
    // Fatal on a mismatch, because with different counts the loop would compare lines that do not
    // correspond.
    ASSERT_EQ(model.LineCount(), reloaded.LineCount());
    // Text and ending are compared apart because ToString cannot tell them apart: a CR kept as the
    // last byte of a line's text, instead of as part of its ending, would write out the same
    // bytes.
    for (int line = 0; line < model.LineCount(); ++line) {
        EXPECT_EQ(model.LineText(line), reloaded.LineText(line)) << line;
        EXPECT_EQ(model.LineEndingOf(line), reloaded.LineEndingOf(line)) << line;
    }
}

// CaseName turns each character that is not a letter or digit into '_', so names must differ in
// more than punctuation: GoogleTest rejects duplicates. Plain testing:: here is the editor's own
// helper namespace, which is why GoogleTest's is written ::testing.
INSTANTIATE_TEST_SUITE_P(Edits, EditorModelEdits, ::testing::ValuesIn(kEditCases),
                         [](const auto &info) { return testing::CaseName(info.param.name); });

TEST(EditorModelFollowing, InsertWithNulByteKeepsTheRestOfTheText) {
    // The length is given because a string built from the literal alone would stop at the NUL and
    // hold just "a". Position 2 is then the byte right after the NUL.
    const std::string text("a\0b\nc", 5);
    EditorModel model = LoadedModel(text);
    ASSERT_TRUE(model.InsertText({0, 2}, "X"));
    EXPECT_EQ(model.ToString(), std::string("a\0Xb\nc", 6));
}

// The cursor and block expected once the edit is done. An empty blockAfter stands for no block:
// column blocks are dropped when a split or join touches their lines in a way that breaks the
// rectangle.
struct FollowCase {
    const char *name;
    std::function<bool(EditorModel &)> edit;
    TextPosition cursorAfter;
    Block blockAfter;
};

// Text "abcd\nefgh\nijkl"; cursor at (1,2); stream block (0,1)-(1,3) unless
// the case sets another.
const FollowCase kFollowCases[] = {
    {"split before the cursor", [](EditorModel &m) { return m.SplitLine({1, 1}); }, {2, 1},
     {BlockKind::Stream, 0, 1, 2, 2}},
    {"split at the block end", [](EditorModel &m) { return m.SplitLine({1, 3}); }, {1, 2},
     {BlockKind::Stream, 0, 1, 2, 0}},
    {"split a line above", [](EditorModel &m) { return m.SplitLine({0, 0}); }, {2, 2},
     {BlockKind::Stream, 1, 1, 2, 3}},
    {"join the cursor's line onto the one above", [](EditorModel &m) { return m.JoinLines(0); }, {0, 6},
     {BlockKind::Stream, 0, 1, 0, 7}},
    {"join below the cursor", [](EditorModel &m) { return m.JoinLines(1); }, {1, 2},
     {BlockKind::Stream, 0, 1, 1, 3}},
    {"delete over the cursor", [](EditorModel &m) { return m.DeleteText({1, 1}, 2); }, {1, 1},
     {BlockKind::Stream, 0, 1, 1, 1}},
    {"delete before the block end", [](EditorModel &m) { return m.DeleteText({1, 0}, 1); }, {1, 1},
     {BlockKind::Stream, 0, 1, 1, 2}},
    {"insert before the cursor on its line", [](EditorModel &m) { return m.InsertText({1, 0}, "XY"); },
     {1, 4}, {BlockKind::Stream, 0, 1, 1, 5}},
    {"insert at the block start", [](EditorModel &m) { return m.InsertText({0, 0}, "X"); }, {1, 2},
     {BlockKind::Stream, 0, 2, 1, 3}},
    {"insert below the block", [](EditorModel &m) { return m.InsertText({2, 0}, "X"); }, {1, 2},
     {BlockKind::Stream, 0, 1, 1, 3}},
    {"insert on a line inside the block, off its ends",
     [](EditorModel &m) { return m.SetBlock({BlockKind::Stream, 0, 1, 2, 2}) && m.InsertText({1, 0}, "X"); },
     {1, 3}, {BlockKind::Stream, 0, 1, 2, 2}},
    {"column block: insert outside its lines leaves it",
     [](EditorModel &m) { return m.SetBlock({BlockKind::Column, 0, 1, 1, 3}) && m.InsertText({2, 0}, "X"); },
     {1, 2}, {BlockKind::Column, 0, 1, 1, 3}},
    {"column block: split a line inside drops it",
     [](EditorModel &m) { return m.SetBlock({BlockKind::Column, 1, 0, 2, 2}) && m.SplitLine({2, 1}); },
     {1, 2}, {}},
    {"column block: join into its first line drops it",
     [](EditorModel &m) { return m.SetBlock({BlockKind::Column, 1, 0, 2, 2}) && m.JoinLines(0); },
     {0, 6}, {}},
    {"column block: split above moves it",
     [](EditorModel &m) { return m.SetBlock({BlockKind::Column, 1, 0, 2, 2}) && m.SplitLine({0, 2}); },
     {2, 2}, {BlockKind::Column, 2, 0, 3, 2}},
    {"column block: join below leaves it",
     [](EditorModel &m) { return m.SetBlock({BlockKind::Column, 0, 0, 0, 2}) && m.JoinLines(1); },
     {1, 2}, {BlockKind::Column, 0, 0, 0, 2}},
};

void PrintTo(const FollowCase &c, std::ostream *out) { *out << c.name; }

class EditorModelFollow : public ::testing::TestWithParam<FollowCase> {};

// A split moves what lies at or after it to the next line and takes off the split position: after
// a split at (1,1) the cursor goes from (1,2) to (2,1), and the block's end from (1,3) to (2,2). A
// join adds the upper line's length: joining "abcd" with the next line takes the cursor to (0,6).
TEST_P(EditorModelFollow, CursorAndBlockFollowTheEdit) {
    const FollowCase &c = GetParam();
    EditorModel model = LoadedModel("abcd\nefgh\nijkl");
    ASSERT_TRUE(model.SetCursor({1, 2}));
    // Rows that need another block set it inside their edit, which replaces this one before the
    // text changes.
    ASSERT_TRUE(model.SetBlock({BlockKind::Stream, 0, 1, 1, 3}));
    ASSERT_TRUE(c.edit(model));
    EXPECT_EQ(model.Cursor(), c.cursorAfter);
    EXPECT_EQ(model.CurrentBlock(), c.blockAfter);
}

// The prefix Edits can be used again because the fixture's name is part of the full test name.
INSTANTIATE_TEST_SUITE_P(Edits, EditorModelFollow, ::testing::ValuesIn(kFollowCases),
                         [](const auto &info) { return testing::CaseName(info.param.name); });

TEST(EditorModelFollowing, StreamBlockToThePastEndStaysPastTheEnd) {
    EditorModel model = LoadedModel("ab\ncd\nef");
    ASSERT_TRUE(model.SetBlock({BlockKind::Stream, 1, 0, 3, 0}));
    ASSERT_TRUE(model.SplitLine({2, 1}));
    EXPECT_EQ(model.CurrentBlock(), (Block{BlockKind::Stream, 1, 0, 4, 0}));
    ASSERT_TRUE(model.JoinLines(0));
    EXPECT_EQ(model.CurrentBlock(), (Block{BlockKind::Stream, 0, 2, 3, 0}));
}

TEST(EditorModelFollowing, DeleteMovesColumnSpanOfItsLineOnly) {
    EditorModel model = LoadedModel("abcdef\nabcdef\nabcdef");
    ASSERT_TRUE(model.SetBlock({BlockKind::Column, 0, 2, 2, 5}));
    ASSERT_TRUE(model.DeleteText({1, 0}, 3));  // takes the span's start with it
    ASSERT_TRUE(model.DeleteText({2, 3}, 1));  // inside the span
    // Read line by line through the host command, since a Block has a single pair of columns and
    // cannot express three different spans.
    EXPECT_EQ(ReportedSelections(model), (std::vector<LineSelection>{{2, 5}, {0, 2}, {2, 4}}));
}

}  // namespace
}  // namespace quillet::editor
