// A walk over many lines in one undo group takes the model's short way for
// each next line of a run; the same edits made one undo step at a time take
// the general way. Both must end with the same text, cursor and selections,
// and the walk must undo in one step and redo back.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/editor/editor_test_support.h"

namespace quillet::editor {
namespace {

using testing::GetString;
using testing::InsertText;
using testing::LoadedModel;
using testing::ReportedSelections;
using testing::SetPosition;

struct WalkCase {
    const char *name;
    std::string text;
    Block block;
    bool paired;
    // Lines edited before the walk, so that the run crosses segments.
    std::vector<int> editedBefore;
};

void PrintTo(const WalkCase &c, std::ostream *out) { *out << c.name; }

std::string Lines(int count, const char *line) {
    std::string text;
    for (int i = 0; i < count; ++i) text += line;
    return text;
}

// The block walk's calls, line by line, as the plug-in makes them.
void Walk(EditorModel &model, const WalkCase &c) {
    const int last = c.block.kind == BlockKind::Column ? c.block.endLine : c.block.endLine - 1;
    for (int line = c.block.startLine; line <= last; ++line) {
        if (!c.paired) {
            ASSERT_EQ(SetPosition(model, line, GetString(model, line).SelStart), 1);
            ASSERT_EQ(InsertText(model, "//"), 1);
            continue;
        }
        ASSERT_EQ(SetPosition(model, line, GetString(model, line).SelStart), 1);
        ASSERT_EQ(InsertText(model, "/*"), 1);
        ASSERT_EQ(SetPosition(model, line, GetString(model, line).SelEnd), 1);
        ASSERT_EQ(InsertText(model, "*/"), 1);
    }
}

EditorModel Prepared(const WalkCase &c) {
    EditorModel model = LoadedModel(c.text);
    for (const int line : c.editedBefore) EXPECT_TRUE(model.InsertText({line, 0}, "#"));
    EXPECT_TRUE(model.SetBlock(c.block));
    return model;
}

const WalkCase kCases[] = {
    {"marker on every line", Lines(40, "    int value;\n"), {BlockKind::Stream, 0, 0, 40, 0}, false, {}},
    {"marker on lines inside the text", Lines(40, "line\n"), {BlockKind::Stream, 5, 0, 30, 0}, false, {}},
    {"marker up to a last line without a break", Lines(20, "line\n") + "end",
     {BlockKind::Stream, 0, 0, 20, 0}, false, {}},
    {"marker across lines edited before", Lines(30, "line\n"), {BlockKind::Stream, 0, 0, 30, 0}, false,
     {3, 4, 17}},
    {"pair on every line of a column block", Lines(40, "    int value;\n"),
     {BlockKind::Column, 0, 4, 39, 8}, true, {}},
    {"pair on a column block to the last line", Lines(20, "abcdefghij\n") + "abcdefghij",
     {BlockKind::Column, 0, 2, 20, 6}, true, {}},
    {"pair on a column block inside the text", Lines(40, "abcdefghij\n"),
     {BlockKind::Column, 10, 2, 29, 6}, true, {}},
    {"pair on a column block past short lines", Lines(10, "abcdefghij\nab\n"),
     {BlockKind::Column, 0, 3, 19, 5}, true, {}},
    {"pair across lines edited before", Lines(30, "abcdefghij\n"), {BlockKind::Column, 0, 2, 29, 6},
     true, {0, 12, 13, 29}},
    {"pair with CRLF lines among LF ones", Lines(8, "abcdefghij\nabcdefghij\r\n"),
     {BlockKind::Column, 0, 2, 15, 6}, true, {}},
};

class EditorModelWalkRuns : public ::testing::TestWithParam<WalkCase> {};

TEST_P(EditorModelWalkRuns, MatchesTheSameEditsMadeOneByOne) {
    const WalkCase &c = GetParam();
    EditorModel stepwise = Prepared(c);
    Walk(stepwise, c);  // outside any group: each edit a step of its own
    EditorModel walked = Prepared(c);
    const std::string before = walked.ToString();
    const std::vector<LineSelection> selectionsBefore = ReportedSelections(walked);
    {
        ScopedUndoGroup group(walked);
        Walk(walked, c);
    }
    ASSERT_EQ(walked.ToString(), stepwise.ToString());
    EXPECT_EQ(walked.Cursor(), stepwise.Cursor());
    EXPECT_EQ(ReportedSelections(walked), ReportedSelections(stepwise));
    for (int line = 0; line < walked.LineCount(); ++line) {
        EXPECT_EQ(walked.LineText(line), stepwise.LineText(line)) << "line " << line;
    }

    ASSERT_TRUE(walked.Undo());
    EXPECT_EQ(walked.ToString(), before);
    EXPECT_EQ(ReportedSelections(walked), selectionsBefore);
    ASSERT_TRUE(walked.Redo());
    EXPECT_EQ(walked.ToString(), stepwise.ToString());
    EXPECT_EQ(ReportedSelections(walked), ReportedSelections(stepwise));
    ASSERT_TRUE(walked.Undo());
    EXPECT_EQ(walked.ToString(), before);
}

INSTANTIATE_TEST_SUITE_P(Walks, EditorModelWalkRuns, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return testing::CaseName(info.param.name); });

// An edit between two lines of a walk, or a new undo group, ends the short
// way: what follows is noted on its own and undone on its own.
TEST(EditorModelWalkRuns, AnEditBetweenLinesOrANewGroupStartsAfresh) {
    EditorModel model = LoadedModel(Lines(12, "abcdefgh\n"));
    {
        ScopedUndoGroup group(model);
        for (int line = 0; line < 4; ++line) ASSERT_TRUE(model.InsertText({line, 0}, "//"));
        ASSERT_TRUE(model.InsertText({8, 3}, "x"));
        for (int line = 4; line < 6; ++line) ASSERT_TRUE(model.InsertText({line, 0}, "//"));
    }
    {
        ScopedUndoGroup group(model);
        for (int line = 6; line < 10; ++line) ASSERT_TRUE(model.InsertText({line, 0}, "//"));
    }
    const std::string done = Lines(10, "//abcdefgh\n").replace(8 * 11 + 5, 0, "x") + "abcdefgh\n" + "abcdefgh\n";
    ASSERT_EQ(model.ToString(), done);
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.ToString(), Lines(6, "//abcdefgh\n") + "abcdefgh\nabcdefgh\nabcxdefgh\n" +
                                    Lines(3, "abcdefgh\n"));
    ASSERT_TRUE(model.Undo());
    EXPECT_EQ(model.ToString(), Lines(12, "abcdefgh\n"));
}

// A view of an edited line handed out again stays valid while the next
// lines are put together: the slot handed out longest ago is reused first,
// not the one filled first.
TEST(EditorModelViews, AViewAskedForAgainOutlivesTheNextLinesPutTogether) {
    constexpr int kOthers = static_cast<int>(EditorModel::kAssembledLines) - 1;
    EditorModel model = LoadedModel(Lines(kOthers + 2, "line\n"));
    for (int line = 0; line <= kOthers + 1; ++line) {
        ASSERT_TRUE(model.InsertText({line, 0}, std::to_string(line)));
    }
    model.LineText(0);  // filled first
    for (int line = 1; line < kOthers; ++line) model.LineText(line);
    const std::string_view first = model.LineText(0);  // handed out again
    model.LineText(kOthers);
    model.LineText(kOthers + 1);  // the ring is full: one slot is reused
    EXPECT_EQ(first, "0line");
}

}  // namespace
}  // namespace quillet::editor
