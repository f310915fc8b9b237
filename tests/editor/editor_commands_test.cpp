// The host's editor commands served by the model: reading lines, moving the
// cursor, inserting text, and how insertions move the block.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/plugin_records.h"
#include "editor/hosting/plugin_call_scope.h"
#include "tests/editor/editor_test_support.h"

namespace quillet::editor {
namespace {

using testing::GetString;
using testing::InsertText;
using testing::LoadedModel;
using testing::ReportedSelections;
using testing::SetPosition;

TEST(EditorModelCommands, GetStringOutOfRangeFailsAndLeavesTheRecord) {
    EditorModel model = LoadedModel("one\ntwo\n");
    for (int line : {-1, 3, 1000}) {
        SCOPED_TRACE(line);
        EditorGetString string;
        // The filler is neither zero nor a likely result, so a failed call that cleared or partly
        // filled the record would show up. The copy is taken after StringNumber is set and is what
        // the record must still equal.
        std::memset(&string, 0x5A, sizeof string);
        string.StringNumber = line;
        EditorGetString before = string;
        EXPECT_EQ(hosting::ServeEditorCommand(model, ECTL_GETSTRING, &string), 0);
        EXPECT_EQ(std::memcmp(&string, &before, sizeof string), 0);
    }
}

TEST(EditorModelCommands, SetPositionMovesTheCursorOnlyToAnExistingLine) {
    const struct {
        int line;
        int pos;
        int result;
    } cases[] = {
        {1, 2, 1}, {0, 0, 1}, {2, 0, 1}, {1, 50, 1},  // past the line's end is allowed
        {-1, 0, 0}, {3, 0, 0}, {1, -1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.line << "," << c.pos);
        EditorModel model = LoadedModel("one\ntwo\n");
        // No case asks for (0,1), so a refused move can be told both from one that was carried out
        // and from a reset to the start.
        ASSERT_TRUE(model.SetCursor({0, 1}));
        EXPECT_EQ(SetPosition(model, c.line, c.pos), c.result);
        const TextPosition expected = c.result == 1 ? TextPosition{c.line, c.pos} : TextPosition{0, 1};
        EXPECT_EQ(model.Cursor(), expected);
    }
}

// Setting the position past a line's end does not change the text; the spaces come with the
// insertion. An empty string is accepted and changes nothing when the cursor is at the line's end.
TEST(EditorModelCommands, InsertTextGoesInAtTheCursorAndMovesItPast) {
    const struct {
        const char *text;
        TextPosition cursor;
        const char *inserted;
        const char *expected;
    } cases[] = {
        {"abc\ndef\n", {0, 0}, "//", "//abc\ndef\n"},
        {"abc\ndef\n", {1, 1}, "//", "abc\nd//ef\n"},
        {"abc\r\ndef\r\n", {0, 3}, "*/", "abc*/\r\ndef\r\n"},
        {"ab\ncd", {0, 5}, "//", "ab   //\ncd"},  // past the end: padded with spaces first
        {"", {0, 2}, "#", "  #"},
        {"abc", {0, 3}, "", "abc"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        EditorModel model = LoadedModel(c.text);
        // The inserted text has no line break, so the count taken here must still hold afterwards.
        const int lines = model.LineCount();
        ASSERT_EQ(SetPosition(model, c.cursor.line, c.cursor.pos), 1);
        EXPECT_EQ(InsertText(model, c.inserted), 1);
        EXPECT_EQ(model.ToString(), c.expected);
        EXPECT_EQ(model.LineCount(), lines);
        // The padding needs no term of its own, because the cursor's position already counts it:
        // in "ab" at position 5, three spaces and "//" end at 5 + 2 = 7.
        const TextPosition after{c.cursor.line, c.cursor.pos + static_cast<int>(std::strlen(c.inserted))};
        EXPECT_EQ(model.Cursor(), after);
    }
}

// A refusal is whole: "a\nb" does not leave its "a" behind, the cursor stays, and the text is not
// marked as changed.
TEST(EditorModelCommands, InsertTextRefusesNullAndLineBreaks) {
    // The cast gives each element of the list the same type; a bare nullptr next to the string
    // literals would not let the compiler deduce one.
    for (const char *text : {static_cast<const char *>(nullptr), "a\nb", "\r", "x\r\n"}) {
        SCOPED_TRACE(text == nullptr ? "null" : text);
        EditorModel model = LoadedModel("abc\n");
        ASSERT_EQ(SetPosition(model, 0, 1), 1);
        EXPECT_EQ(InsertText(model, text), 0);
        EXPECT_EQ(model.ToString(), "abc\n");
        EXPECT_EQ(model.Cursor(), (TextPosition{0, 1}));
        EXPECT_FALSE(model.Modified());
    }
}

TEST(EditorModelCommands, UnknownCommandsAndNullRecordsFail) {
    EditorModel model = LoadedModel("abc\n");
    for (int command : {1, 2, 3, 4, 8, 99, -1}) {
        // A real record is passed, so that the failure comes from the command number and not from
        // a null pointer.
        EditorInfo info{};
        EXPECT_EQ(hosting::ServeEditorCommand(model, command, &info), 0) << command;
    }
    // These are valid commands, refused because there is no record to read or fill. The null text
    // of an insertion is covered by the test above.
    for (int command : {ECTL_GETSTRING, ECTL_GETINFO, ECTL_SETPOSITION}) {
        EXPECT_EQ(hosting::ServeEditorCommand(model, command, nullptr), 0) << command;
    }
}

// Where an insertion lands and what a reread of that line reports after it.
struct ShiftCase {
    const char *name;
    Block block;
    // The text inserted here is "//" in each case, so whatever moves does so by 2.
    TextPosition at;
    std::vector<LineSelection> after;  // lines 0..2
};

// What a line without any selection reports. An end of -1 next to a real start means something
// else: the selection runs on through the line's end.
constexpr LineSelection kOutside{-1, -1};

// An edge at or after the insertion point moves, one before it stays. So text put in exactly at
// the start falls outside the selection, and text put in exactly at the end falls inside: a column
// span 2 to 4 becomes 4 to 6 with an insertion at 2, and 2 to 6 with one at 4. In a column block
// just the line inserted into changes.
const ShiftCase kShiftCases[] = {
    // Stream block (0,2)-(1,4) over "abcdef\nabcdef\nabcdef".
    {"stream end moves when inserted before it", {BlockKind::Stream, 0, 2, 1, 4}, {1, 0},
     {{2, -1}, {0, 6}, kOutside}},
    {"stream end moves when inserted at it", {BlockKind::Stream, 0, 2, 1, 4}, {1, 4},
     {{2, -1}, {0, 6}, kOutside}},
    {"stream end stays when inserted after it", {BlockKind::Stream, 0, 2, 1, 4}, {1, 5},
     {{2, -1}, {0, 4}, kOutside}},
    {"stream start moves when inserted at it", {BlockKind::Stream, 0, 2, 1, 4}, {0, 2},
     {{4, -1}, {0, 4}, kOutside}},
    {"stream start moves when inserted before it", {BlockKind::Stream, 0, 2, 1, 4}, {0, 1},
     {{4, -1}, {0, 4}, kOutside}},
    {"stream start stays when inserted after it", {BlockKind::Stream, 0, 2, 1, 4}, {0, 3},
     {{2, -1}, {0, 4}, kOutside}},
    {"stream on one line moves both ends", {BlockKind::Stream, 1, 1, 1, 3}, {1, 0},
     {kOutside, {3, 5}, kOutside}},
    {"stream ending at column 0 moves its end", {BlockKind::Stream, 0, 0, 2, 0}, {2, 0},
     {{0, -1}, {0, -1}, {0, 2}}},
    // Column block lines 0..2, columns [2,4).
    {"column line moves when inserted at its start", {BlockKind::Column, 0, 2, 2, 4}, {1, 2},
     {{2, 4}, {4, 6}, {2, 4}}},
    {"column end moves when inserted inside", {BlockKind::Column, 0, 2, 2, 4}, {1, 3},
     {{2, 4}, {2, 6}, {2, 4}}},
    {"column line stays when inserted after it", {BlockKind::Column, 0, 2, 2, 4}, {2, 5},
     {{2, 4}, {2, 4}, {2, 4}}},
    {"column end moves when inserted at it", {BlockKind::Column, 0, 2, 2, 4}, {0, 4},
     {{2, 6}, {2, 4}, {2, 4}}},
};

void PrintTo(const ShiftCase &c, std::ostream *out) { *out << c.name; }

class EditorModelInsertShifts : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(EditorModelInsertShifts, RereadReportsTheMovedSelection) {
    const ShiftCase &c = GetParam();
    EditorModel model = LoadedModel("abcdef\nabcdef\nabcdef");
    // The block has to be set before the insertion, as it is the insertion that moves it. Position
    // and text then go through the host's commands, the way a plug-in sends them.
    ASSERT_TRUE(model.SetBlock(c.block));
    ASSERT_EQ(SetPosition(model, c.at.line, c.at.pos), 1);
    ASSERT_EQ(InsertText(model, "//"), 1);
    EXPECT_EQ(ReportedSelections(model), c.after);
}

INSTANTIATE_TEST_SUITE_P(Insertions, EditorModelInsertShifts, ::testing::ValuesIn(kShiftCases),
                         [](const auto &info) { return testing::CaseName(info.param.name); });

// The plug-in's walk over a column block: begin marker at each line's
// SelStart, then the end marker at SelEnd as a reread reports it.
TEST(EditorModelCommands, PairedMarkersAroundAColumnBlock) {
    EditorModel model = LoadedModel("abcdef\nab\nabcdefgh\n");
    ASSERT_TRUE(model.SetBlock({BlockKind::Column, 0, 1, 2, 4}));
    for (int line = 0; line < 3; ++line) {
        ASSERT_EQ(SetPosition(model, line, GetString(model, line).SelStart), 1);
        ASSERT_EQ(InsertText(model, "/*"), 1);
        ASSERT_EQ(SetPosition(model, line, GetString(model, line).SelEnd), 1);
        ASSERT_EQ(InsertText(model, "*/"), 1);
    }
    EXPECT_EQ(model.ToString(), "a/*bcd*/ef\na/*b  */\na/*bcd*/efgh\n");
    // Each end is now 8, as the closing marker went in right at the end and so counts as selected.
    // The fourth line is the empty one after the last break.
    EXPECT_EQ(ReportedSelections(model),
              (std::vector<LineSelection>{{3, 8}, {3, 8}, {3, 8}, kOutside}));
}

TEST(EditorModelBinding, ServesTheBoundModelAndRestoresThePreviousOne) {
    // The service takes only a command and a record, with no model, so it depends on the scope
    // open at the time to know which model to serve. With none open it returns 0.
    const EditorControlService service = &hosting::ServeEditorControl;
    EditorModel outer = LoadedModel("one line");
    EditorModel inner = LoadedModel("a\nb\nc");
    EditorInfo info{};
    EXPECT_EQ(service(ECTL_GETINFO, &info), 0);
    {
        hosting::PluginCallScope callOuter(outer);
        ASSERT_EQ(service(ECTL_GETINFO, &info), 1);
        EXPECT_EQ(info.TotalLines, 1);
        {
            // Scopes nest: the inner one takes over while it lives, and its end brings back the
            // outer model rather than leaving none bound. The line counts, 1 and 3, show which
            // model answered.
            hosting::PluginCallScope callInner(inner);
            ASSERT_EQ(service(ECTL_GETINFO, &info), 1);
            EXPECT_EQ(info.TotalLines, 3);
        }
        ASSERT_EQ(service(ECTL_GETINFO, &info), 1);
        EXPECT_EQ(info.TotalLines, 1);
    }
    EXPECT_EQ(service(ECTL_GETINFO, &info), 0);
}

}  // namespace
}  // namespace quillet::editor
