// How loaded text is cut into lines and written back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "editor/model/line_index.h"
#include "tests/editor/editor_test_support.h"

namespace quillet::editor {
namespace {

using testing::GetString;
using testing::LoadedModel;

// A text with the lines it must be cut into. The lines and endings run in parallel, one entry for
// each line of the model.
struct SplitCase {
    const char *name;
    // A std::string and not a C string, because some rows hold NUL bytes and give their length
    // explicitly.
    std::string text;
    std::vector<std::string> lines;
    std::vector<LineEnding> endings;
    // Leaves out the empty line that follows a final break: "a\n" has two model lines but counts 1
    // here, while "a\nb" counts 2 and an empty text 0.
    int userLines;
};

constexpr auto N = LineEnding::None;
constexpr auto L = LineEnding::Lf;
constexpr auto C = LineEnding::CrLf;

// A text with k line feeds gives k + 1 lines, and the last has no ending. At most one CR goes with
// a line feed: in "\r\r\n" the first CR stays as the text of its line and the second belongs to
// the CRLF.
const SplitCase kSplitCases[] = {
    {"empty", "", {""}, {N}, 0},
    {"one line", "a", {"a"}, {N}, 1},
    {"final LF", "a\n", {"a", ""}, {L, N}, 1},
    {"two lines final LF", "a\nb\n", {"a", "b", ""}, {L, L, N}, 2},
    {"no final LF", "a\nb", {"a", "b"}, {L, N}, 2},
    {"only LF", "\n", {"", ""}, {L, N}, 1},
    {"two LFs", "\n\n", {"", "", ""}, {L, L, N}, 2},
    {"CRLF", "a\r\nb\r\n", {"a", "b", ""}, {C, C, N}, 2},
    {"only CRLF", "\r\n", {"", ""}, {C, N}, 1},
    {"mixed", "a\r\nb\nc", {"a", "b", "c"}, {C, L, N}, 3},
    // A lone CR is an ordinary byte; only the CR right before LF is an ending.
    {"lone CR", "a\rb\n", {"a\rb", ""}, {L, N}, 1},
    {"CR at end", "a\r", {"a\r"}, {N}, 1},
    {"CR before CRLF", "\r\r\n", {"\r", ""}, {C, N}, 1},
    {"NUL and high bytes", std::string("a\0b\n\xff\xfe\x80", 7),
     {std::string("a\0b", 3), "\xff\xfe\x80"}, {L, N}, 2},
    {"NUL lines", std::string("\0\n\0", 3), {std::string("\0", 1), std::string("\0", 1)}, {L, N}, 2},
};

void PrintTo(const SplitCase &c, std::ostream *out) { *out << c.name; }

class EditorModelLines : public ::testing::TestWithParam<SplitCase> {};

TEST_P(EditorModelLines, SplitsOnLineFeedsAndWritesBackTheSameBytes) {
    const SplitCase &c = GetParam();
    EditorModel model = LoadedModel(c.text);
    // Fatal on a mismatch, as the loop uses the model's line numbers to index the expected
    // vectors, which do no bounds check.
    ASSERT_EQ(model.LineCount(), static_cast<int>(c.lines.size()));
    for (int line = 0; line < model.LineCount(); ++line) {
        SCOPED_TRACE(line);
        EXPECT_EQ(model.LineText(line), c.lines[line]);
        EXPECT_EQ(model.LineEndingOf(line), c.endings[line]);
    }
    EXPECT_EQ(model.UserLineCount(), c.userLines);
    EXPECT_EQ(model.ToString(), c.text);
    EXPECT_FALSE(model.Modified());
}

// The same rows again, now as a plug-in sees them, through the record that the host command fills.
TEST_P(EditorModelLines, ServesLinesThroughGetString) {
    const SplitCase &c = GetParam();
    EditorModel model = LoadedModel(c.text);
    for (int line = 0; line < model.LineCount(); ++line) {
        SCOPED_TRACE(line);
        const EditorGetString string = GetString(model, line);
        EXPECT_EQ(string.StringNumber, line);
        // An empty line must also give a real pointer with length 0, not null.
        ASSERT_NE(string.StringText, nullptr);
        // The length is used because a line may hold NUL bytes, where a C string would stop early.
        EXPECT_EQ(std::string(string.StringText, string.StringLength), c.lines[line]);
        EXPECT_STREQ(string.StringEOL, EndingText(c.endings[line]));
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, EditorModelLines, ::testing::ValuesIn(kSplitCases),
                         [](const auto &info) { return testing::CaseName(info.param.name); });

// The plain rule written one byte at a time, as a reference for ScanText: a line feed or 0x20 to
// 0x7E. Tab and CR are not plain.
bool PlainByByte(const std::string &text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte == '\n' || (byte >= 0x20 && byte <= 0x7E);
    });
}

// Line feeds are counted 16 and 8 bytes at a time: lengths around those
// boundaries, runs of nothing but LF, and bytes that differ from LF only in
// the high bit.
TEST(EditorModelText, CountsEveryLineFeedWhateverTheLength) {
    std::vector<std::string> texts;
    for (size_t length : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 63u, 64u, 65u, 71u, 72u, 73u, 2048u, 4100u}) {
        texts.push_back(std::string(length, '\n'));
        std::string mixed;
        // The pattern has line feeds at offsets 0 and 6 among bytes that are close to one: 0x8A is
        // LF with the high bit set, and 0x09 and 0x0B are its neighbours. Length 9 therefore holds
        // three, at 0, 6 and 8.
        for (size_t i = 0; i < length; ++i) mixed += "\n\x8a\x0b\x09\r\xff\n\x00"[i % 8];
        texts.push_back(mixed);
    }
    for (const std::string &text : texts) {
        SCOPED_TRACE(text.size());
        const auto lineFeeds = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
        EXPECT_EQ(ScanText(text.data(), text.size()).lineFeeds, lineFeeds);
        // Also checks the line table built by loading, which has one line more than there are line
        // feeds.
        EXPECT_EQ(LoadedModel(text).LineCount(), static_cast<int>(lineFeeds) + 1);
    }
}

// Plain text is told in the same pass: one byte at either edge of the plain
// range, or just outside it, at the start, middle or end of texts whose
// lengths straddle the 16- and 8-byte steps.
TEST(EditorModelText, TellsPlainTextWhereverTheOddByteIs) {
    for (size_t length : {1u, 7u, 8u, 9u, 16u, 17u, 24u, 31u, 33u, 4100u}) {
        std::string plain;
        for (size_t i = 0; i < length; ++i) plain += "ab c\n~ x"[i % 8];
        // The base text has to be plain to begin with; otherwise a false result below could come
        // from it and not from the byte put in.
        EXPECT_TRUE(ScanText(plain.data(), plain.size()).plain) << length;
        // 0x20 and 0x7E are the edges inside the range and leave the text plain; the others make
        // it not plain. With length 1 the three places are all byte 0.
        for (const char odd : {'\x00', '\t', '\r', '\x1f', '\x20', '\x7e', '\x7f', '\x80', '\xff'}) {
            for (const size_t at : {size_t{0}, length / 2, length - 1}) {
                std::string text = plain;
                text[at] = odd;
                EXPECT_EQ(ScanText(text.data(), text.size()).plain, PlainByByte(text))
                    << length << " " << at << " " << int(static_cast<unsigned char>(odd));
            }
        }
    }
}

TEST(EditorModelText, NewModelHoldsOneEmptyLine) {
    EditorModel model;
    EXPECT_EQ(model.LineCount(), 1);
    EXPECT_EQ(model.UserLineCount(), 0);
    EXPECT_EQ(model.ToString(), "");
    EXPECT_EQ(GetString(model, 0).StringLength, 0);
}

// CRLF needs more than half of the breaks: two of three are enough, one of two is not. A text
// without breaks gives LF.
TEST(EditorModelText, DominantEndingIsCrLfOnlyWhenMostLinesUseIt) {
    const struct {
        const char *text;
        LineEnding dominant;
    } cases[] = {
        {"a\r\nb\r\nc\n", C}, {"a\nb\r\n", L}, {"a\nb\r\nc\r\n", C}, {"abc", L}, {"", L},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LoadedModel(c.text).DominantEnding(), c.dominant);
    }
}

TEST(EditorModelText, LoadBufferTakesTheVectorsStorageWhenThereIsRoom) {
    for (const bool room : {true, false}) {
        SCOPED_TRACE(room);
        const std::string_view text = "ab\r\ncd\nx";
        std::vector<char> bytes;
        // The vector's storage is kept only when it has a spare byte beyond the text, so the two
        // runs differ by just that one byte of capacity.
        bytes.reserve(text.size() + (room ? 1 : 0));
        bytes.assign(text.begin(), text.end());
        // Taken after assign, which fits the reserved space and so does not reallocate, and before
        // the move, after which the vector can no longer be asked.
        const char *storage = bytes.data();
        EditorModel model;
        ASSERT_TRUE(model.LoadBuffer(std::move(bytes)));
        EXPECT_EQ(model.ToString(), "ab\r\ncd\nx");
        EXPECT_EQ(model.LineText(0).data() == storage, room);
    }
}

// Cursor, block, history and the modified flag are all moved off their starting values first;
// otherwise a load that failed to reset one of them would still pass.
TEST(EditorModelText, LoadingResetsCursorBlockAndHistory) {
    EditorModel model = LoadedModel("abc\ndef\n");
    ASSERT_TRUE(model.SetCursor({1, 2}));
    ASSERT_TRUE(model.SetBlock({BlockKind::Stream, 0, 0, 1, 1}));
    ASSERT_TRUE(model.InsertText({0, 0}, "x"));
    ASSERT_TRUE(model.LoadBytes("new"));
    EXPECT_EQ(model.Cursor(), (TextPosition{0, 0}));
    EXPECT_EQ(model.CurrentBlock().kind, BlockKind::None);
    EXPECT_FALSE(model.CanUndo());
    EXPECT_FALSE(model.Modified());
    EXPECT_EQ(model.ToString(), "new");
}

TEST(EditorModelText, OutOfRangeLineQueriesAreEmpty) {
    EditorModel model = LoadedModel("abc\n");
    for (int line : {-1, 2, 100}) {
        EXPECT_EQ(model.LineText(line), "");
        EXPECT_EQ(model.LineEndingOf(line), N);
    }
}

}  // namespace
}  // namespace quillet::editor
