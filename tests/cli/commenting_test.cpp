// quillet-edit --kind over files: a table of texts, blocks and kinds with
// the text printed, line endings, odd bytes, UTF-8, tabs, wide characters and
// a byte order mark included. Every output is valid UTF-8 where its input
// was (checked by iconv, not by the editor's own code). Standard input: the
// inputs whose reading could differ from a file's, and a large text.
#include <ostream>
#include <string>
#include <vector>

#include "tests/cli/quillet_edit_fixture.h"

namespace {

using namespace quillet::testing;
using namespace std::string_literals;

struct Case {
    const char *name;
    std::string text;
    std::vector<std::string> arguments;
    std::string expected;
    std::string err = "";  // what standard error says
};

const std::string kEmptyBlock = "quillet-edit: warning: the block is empty: nothing was commented\n";

std::string Repeated(const std::string &text, int times) {
    std::string repeated;
    for (int i = 0; i < times; ++i) repeated += text;
    return repeated;
}

const std::string kThree = "first\nsecond\nthird\n";
const std::string kGrid = "abcdef\nghijkl\nmnopqr\n";
// h é l l o / 日 本 語 (each of those three: 3 bytes, 2 screen columns)
const std::string kAccents = "h\xc3\xa9llo\n\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\n";
// Tab stops every 8 columns: x, "if" and the second tab start in column 9.
const std::string kTabs = "int\tx = 1;\n\tif (x) {\n\t\treturn;\n";
const std::string kMark = "\xef\xbb\xbf";

const Case kCases[] = {
    {"LinesKind1", kThree, {"--kind", "1", "--lines", "1-2"}, "//first\n//second\nthird\n"},
    {"LinesKind2", kThree, {"--kind", "2", "--lines", "1-2"}, "/*first\nsecond*/\nthird\n"},
    {"LinesKind3", kThree, {"--kind", "3", "--lines", "1-2"}, "#first\n#second\nthird\n"},
    {"LinesKind4", kThree, {"--kind", "4", "--lines", "1-2"}, "<!--first\nsecond-->\nthird\n"},
    {"OneLine", kThree, {"--kind", "2", "--lines", "2"}, "first\n/*second*/\nthird\n"},
    {"ToLastLine", kThree, {"--kind", "1", "--lines", "2-$"}, "first\n//second\n//third\n"},
    {"SedRange", kThree, {"--kind", "1", "--lines", "1,2"}, "//first\n//second\nthird\n"},
    {"SedRangeEndingBeforeItsStart", kThree, {"--kind", "1", "--lines", "2,1"},
     "first\n//second\nthird\n"},
    {"SedRangeToLastLine", kThree, {"--kind", "2", "--lines", "2,$"}, "first\n/*second\nthird*/\n"},
    {"LoneDollarIsTheLastLine", kThree, {"--kind", "1", "--lines", "$"}, "first\nsecond\n//third\n"},
    {"LoneDollarWithoutFinalNewline", "a\nb", {"--kind", "3", "--lines", "$"}, "a\n#b"},
    {"LoneDollarOfAnEmptyText", "", {"--kind", "1", "--lines", "$"}, ""},
    {"LastLineWithFinalNewline", kThree, {"--kind", "2", "--lines", "3-3"},
     "first\nsecond\n/*third*/\n"},
    {"WholeTextWithoutBlock", kThree, {"--kind", "3"}, "#first\n#second\n#third\n"},
    {"NoFinalNewlineLine", "a\nb", {"--kind", "1", "--lines", "1-2"}, "//a\n//b"},
    {"NoFinalNewlinePaired", "a\nb", {"--kind", "2", "--lines", "1-2"}, "/*a\nb*/"},
    {"NoFinalNewlineLastLineOnly", "a\nb", {"--kind", "4", "--lines", "2"}, "a\n<!--b-->"},
    {"CrLfPaired", "a\r\nb\r\nc\r\n", {"--kind", "2", "--lines", "1-2"}, "/*a\r\nb*/\r\nc\r\n"},
    {"MixedEndings", "a\r\nb\nc\r\nd", {"--kind", "1"}, "//a\r\n//b\n//c\r\n//d"},
    {"LoneCrIsAByte", "a\rb\nc\n", {"--kind", "1", "--lines", "1"}, "//a\rb\nc\n"},
    {"NulAndHighBytes", "x\0y\n\xff\xfe\x80\n"s, {"--kind", "2", "--lines", "1-2"},
     "/*x\0y\n\xff\xfe\x80*/\n"s},
    {"EmptyLineInBlock", "a\n\nb\n", {"--kind", "1", "--lines", "1-3"}, "//a\n//\n//b\n"},
    {"EmptyText", "", {"--kind", "1"}, ""},
    {"EmptyTextToLastLine", "", {"--kind", "1", "--lines", "1-$"}, ""},
    {"StreamAcrossLinesPaired", kGrid, {"--kind", "2", "--stream", "1:3-2:3"},
     "ab/*cdef\ngh*/ijkl\nmnopqr\n"},
    {"StreamAcrossLinesLine", kGrid, {"--kind", "1", "--stream", "1:3-2:3"},
     "ab//cdef\n//ghijkl\nmnopqr\n"},
    {"StreamEndingAtNextLineStart", kGrid, {"--kind", "2", "--stream", "1:1-2:1"},
     "/*abcdef*/\nghijkl\nmnopqr\n"},
    {"StreamInsideOneLine", kGrid, {"--kind", "4", "--stream", "2:2-2:4"},
     "abcdef\ng<!--hi-->jkl\nmnopqr\n"},
    {"StreamToLineEnd", kGrid, {"--kind", "2", "--stream", "1:1-1:7"},
     "/*abcdef*/\nghijkl\nmnopqr\n"},
    {"StreamPastLastLine", "abc\ndef", {"--kind", "2", "--stream", "1:2-3:1"}, "a/*bc\ndef*/"},
    {"StreamPastLastLineWithNewline", "abc\ndef\n", {"--kind", "2", "--stream", "1:2-3:1"},
     "a/*bc\ndef*/\n"},
    {"EmptyStreamChangesNothing", kGrid, {"--kind", "2", "--stream", "1:3-1:3"}, kGrid, kEmptyBlock},
    {"ColumnPaired", kGrid, {"--kind", "2", "--column", "1:2-2:4"},
     "a/*bc*/def\ng/*hi*/jkl\nmnopqr\n"},
    {"ColumnLine", kGrid, {"--kind", "1", "--column", "2:2-3:4"}, "abcdef\ng//hijkl\nm//nopqr\n"},
    {"ColumnCornersEitherWay", kGrid, {"--kind", "2", "--column", "1:4-2:2"},
     "a/*bc*/def\ng/*hi*/jkl\nmnopqr\n"},
    {"ColumnCornersOtherDiagonal", kGrid, {"--kind", "2", "--column", "2:4-1:2"},
     "a/*bc*/def\ng/*hi*/jkl\nmnopqr\n"},
    {"ColumnPastShortLine", "abcdef\nab\n", {"--kind", "2", "--column", "1:3-2:5"},
     "ab/*cd*/ef\nab/*  */\n"},
    // A line that ends before the left edge is padded up to it.
    {"ColumnAfterAShortLine", "abcdef\nx\n", {"--kind", "1", "--column", "1:4-2:6"},
     "abc//def\nx  //\n"},
    {"ColumnPastEveryLine", "abcdef\nabcdef\n", {"--kind", "2", "--column", "1:6-2:9"},
     "abcde/*f  */\nabcde/*f  */\n"},
    {"ColumnWhollyPastEveryLine", "ab\nabc\n", {"--kind", "2", "--column", "1:5-2:7"},
     "ab  /*  */\nabc /*  */\n"},
    // A tab under both edges is in the block whole, and the lines after it too.
    {"ColumnInsideATab", "abcdef\n\tb\nabcdef\n", {"--kind", "2", "--column", "1:3-3:5"},
     "ab/*cd*/ef\n/*\t*/b\nab/*cd*/ef\n"},
    {"ColumnInsideAWideCharacter", "abcdef\n\xe6\x97\xa5\xe6\x9c\xac\nabcdef\n",
     {"--kind", "1", "--column", "1:2-3:3"}, "a//bcdef\n//\xe6\x97\xa5\xe6\x9c\xac\na//bcdef\n"},
    // Characters, not bytes: --stream counts characters, --column screen
    // columns, worked out by hand.
    {"StreamOverWideCharacters", kAccents, {"--kind", "2", "--stream", "2:1-2:3"},
     "h\xc3\xa9llo\n/*\xe6\x97\xa5\xe6\x9c\xac*/\xe8\xaa\x9e\n"},
    // Far more bytes than the columns named: only a beginning of the line is
    // needed to place them.
    {"StreamOnALongLineOfWideCharacters", Repeated("\xe6\x97\xa5", 400) + "\r\n",
     {"--kind", "2", "--stream", "1:3-1:5"},
     Repeated("\xe6\x97\xa5", 2) + "/*" + Repeated("\xe6\x97\xa5", 2) + "*/" +
         Repeated("\xe6\x97\xa5", 396) + "\r\n"},
    {"StreamAfterAnAccent", kAccents, {"--kind", "4", "--stream", "1:3-1:6"},
     "h\xc3\xa9<!--llo-->\n\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\n"},
    {"StreamLineKindAcrossLines", kAccents, {"--kind", "1", "--stream", "1:2-2:2"},
     "h//\xc3\xa9llo\n//\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\n"},
    // Screen columns 2 to 4: é l l on line 1; on line 2 日 (columns 1 and 2,
    // under the left edge, so in the block whole) and 本.
    {"ColumnOverAccentsAndWideCharacters", kAccents, {"--kind", "2", "--column", "1:2-2:5"},
     "h/*\xc3\xa9ll*/o\n/*\xe6\x97\xa5\xe6\x9c\xac*/\xe8\xaa\x9e\n"},
    {"ColumnStartingInsideAWideCharacter", kAccents, {"--kind", "1", "--column", "2:2-2:4"},
     "h\xc3\xa9llo\n//\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\n"},
    {"ColumnOverTabs", kTabs, {"--kind", "1", "--column", "1:9-3:10"},
     "int\t//x = 1;\n\t//if (x) {\n\t//\treturn;\n"},
    {"ColumnOverTabsPaired", kTabs, {"--kind", "2", "--column", "1:9-3:11"},
     "int\t/*x */= 1;\n\t/*if*/ (x) {\n\t/*\t*/return;\n"},
    // Stops every 4 columns: x, "if" and the second tab start in column 5.
    {"ColumnWithTabSizeFour", kTabs, {"--kind", "1", "--tab-size", "4", "--column", "1:5-3:6"},
     "int\t//x = 1;\n\t//if (x) {\n\t//\treturn;\n"},
    {"StreamCountsATabAsOneCharacter", kTabs, {"--kind", "2", "--stream", "2:2-2:4"},
     "int\tx = 1;\n\t/*if*/ (x) {\n\t\treturn;\n"},
    // e and its combining acute take one column together and stay together.
    {"ColumnKeepsACombiningMark", "e\xcc\x81x\n", {"--kind", "2", "--column", "1:1-1:2"},
     "/*e\xcc\x81*/x\n"},
    {"ByteOrderMarkStaysFirst", kMark + "one\ntwo\n", {"--kind", "1"},
     kMark + "//one\n//two\n"},
    {"ByteOrderMarkIsNoCharacter", kMark + "one\ntwo\n", {"--kind", "2", "--stream", "1:1-1:4"},
     kMark + "/*one*/\ntwo\n"},
    {"ByteOrderMarkColumn", kMark + "ab\ncd\n", {"--kind", "3", "--column", "1:2-2:3"},
     kMark + "a#b\nc#d\n"},
    // Bytes outside valid UTF-8 are a character each.
    {"InvalidBytesCountOneEach", "a\xff\xfe" "b\n", {"--kind", "2", "--stream", "1:2-1:4"},
     "a/*\xff\xfe*/b\n"},
    {"SingleByteCodePage", "caf\xe9 ol\xe9\n", {"--kind", "4", "--stream", "1:4-1:9"},
     "caf<!--\xe9 ol\xe9-->\n"},
    {"ColumnCrLf", "abc\r\ndef\r\n", {"--kind", "3", "--column", "1:2-2:3"}, "a#bc\r\nd#ef\r\n"},
};

// Named in test output by its name rather than its bytes.
void PrintTo(const Case &c, std::ostream *out) { *out << c.name; }

class Commenting : public QuilletEdit, public ::testing::WithParamInterface<Case> {};

TEST_P(Commenting, PrintsTheCommentedTextAndLeavesTheFile) {
    const Case &c = GetParam();
    const std::string file = folder.Write("text", c.text);
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back(file);
    const ProgramResult result = Edit(arguments);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, c.expected);
    EXPECT_EQ(ReadBytes(file), c.text);
    if (IconvFindsValidUtf8(c.text)) {
        EXPECT_TRUE(IconvFindsValidUtf8(result.out)) << result.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Commenting, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Standard input is read through a pipe, with no size known beforehand:
// the inputs whose reading could differ from a file's, each
// commented on every line from standard input and from a file alike.
struct Input {
    const char *name;
    std::string text;
    std::string expected;
};

const Input kInputs[] = {
    {"ByteOrderMark", kMark + "a\nb\n", kMark + "//a\n//b\n"},
    {"ByteOrderMarkAlone", kMark, kMark},
    {"CrLf", "a\r\nb\r\n", "//a\r\n//b\r\n"},
    {"NoFinalNewline", "a\nb", "//a\n//b"},
    {"InvalidBytes", "\xff\xfe\n\x80x\n", "//\xff\xfe\n//\x80x\n"},
    {"LoneCrAndNul", "a\rb\n"s + '\0' + "c\n", "//a\rb\n//"s + '\0' + "c\n"},
    {"EmptyLines", "\n\n", "//\n//\n"},
    {"Empty", "", ""},
};

void PrintTo(const Input &c, std::ostream *out) { *out << c.name; }

class StandardInput : public QuilletEdit, public ::testing::WithParamInterface<Input> {};

TEST_P(StandardInput, IsReadAsAFileIs) {
    const Input &c = GetParam();
    const ProgramResult piped = Edit({"--kind", "1", "-"}, c.text);
    EXPECT_EQ(piped.exitStatus, 0) << piped.err;
    EXPECT_EQ(piped.out, c.expected);
    const ProgramResult read = Edit({"--kind", "1", folder.Write("text", c.text)});
    EXPECT_EQ(read.exitStatus, 0) << read.err;
    EXPECT_EQ(read.out, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, StandardInput, ::testing::ValuesIn(kInputs),
                         [](const auto &info) { return std::string(info.param.name); });

// Enough lines that reading and writing go through many buffers' worth, and
// that the buffer standard input is read into grows several times.
struct LargeText {
    std::string text, expected;
};

LargeText MakeLargeText() {
    LargeText large;
    for (int i = 0; i < 300000; ++i) {
        const std::string line = "line " + std::to_string(i) + (i % 3 == 0 ? "\r\n" : "\n");
        large.text += line;
        large.expected += "//" + line;
    }
    return large;
}

TEST_F(QuilletEdit, CommentsEveryLineOfALargeText) {
    const LargeText large = MakeLargeText();
    const std::string file = folder.Write("large", large.text);
    const ProgramResult result = Edit({"--kind", "1", "--lines", "1-300000", file});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_TRUE(result.out == large.expected) << "output differs from the expected text";
}

TEST_F(QuilletEdit, CommentsALargeTextFromStandardInput) {
    const LargeText large = MakeLargeText();
    const ProgramResult result = Edit({"--kind", "1", "--lines", "1-300000", "-"}, large.text);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_TRUE(result.out == large.expected) << "output differs from the expected text";
}

}  // namespace
