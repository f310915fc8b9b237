// quillet-edit --kind over UTF-8 text, tabs, wide characters and a byte
// order mark: --stream counts characters, --column screen columns. The
// expected texts are worked out by hand; every output is valid UTF-8 where
// its input was (checked by iconv, not by the editor's own code).
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "tests/cli/quillet_edit_fixture.h"

namespace {

using namespace quillet::testing;

struct Case {
    const char *name;
    std::string text;
    std::vector<std::string> arguments;
    std::string expected;
};

// h é l l o / 日 本 語 (each of those three: 3 bytes, 2 screen columns)
const std::string kAccents = "h\xc3\xa9llo\n\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\n";
// Tab stops every 8 columns: x, "if" and the second tab start in column 9.
const std::string kTabs = "int\tx = 1;\n\tif (x) {\n\t\treturn;\n";
const std::string kMark = "\xef\xbb\xbf";

const Case kCases[] = {
    {"StreamOverWideCharacters", kAccents, {"--kind", "2", "--stream", "2:1-2:3"},
     "h\xc3\xa9llo\n/*\xe6\x97\xa5\xe6\x9c\xac*/\xe8\xaa\x9e\n"},
    {"StreamAfterAnAccent", kAccents, {"--kind", "4", "--stream", "1:3-1:6"},
     "h\xc3\xa9<!--llo-->\n\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\n"},
    {"StreamLineKindAcrossLines", kAccents, {"--kind", "1", "--stream", "1:2-2:2"},
     "h//\xc3\xa9llo\n//\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\n"},
    // Screen columns 2 to 4: é l l on line 1; on line 2 本, the only
    // character that starts inside them (日 starts in column 1).
    {"ColumnOverAccentsAndWideCharacters", kAccents, {"--kind", "2", "--column", "1:2-2:5"},
     "h/*\xc3\xa9ll*/o\n\xe6\x97\xa5/*\xe6\x9c\xac*/\xe8\xaa\x9e\n"},
    {"ColumnStartingInsideAWideCharacter", kAccents, {"--kind", "1", "--column", "2:2-2:4"},
     "h\xc3\xa9llo\n\xe6\x97\xa5//\xe6\x9c\xac\xe8\xaa\x9e\n"},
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
};

void PrintTo(const Case &c, std::ostream *out) { *out << c.name; }

bool ValidUtf8(const std::string &text) {
    return RunProgram({"iconv", "-f", "UTF-8", "-t", "UTF-8"}, text).exitStatus == 0;
}

class CharacterCommenting : public QuilletEdit, public ::testing::WithParamInterface<Case> {};

TEST_P(CharacterCommenting, MarkersGoBetweenCharacters) {
    const Case &c = GetParam();
    const std::string file = folder.Write("text", c.text);
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back(file);
    const ProgramResult result = Edit(arguments);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, c.expected);
    if (ValidUtf8(c.text)) {
        EXPECT_TRUE(ValidUtf8(result.out)) << result.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CharacterCommenting, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(QuilletEdit, ColumnsPastALineAreCountedInCharacters) {
    const std::string file = folder.Write("text", kAccents);
    const ProgramResult result = Edit({"--kind", "2", "--stream", "2:1-2:30", file});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.err.find("column 30 is past the end of line 2 (3 characters)"),
              std::string::npos)
        << result.err;
}

TEST_F(QuilletEdit, WritingHelpOrListToAFullDeviceIsAnError) {
    for (const char *option : {"--help", "--list"}) {
        const ProgramResult result =
            RunProgram({"sh", "-c", "exec \"$0\" \"$1\" >/dev/full", QUILLET_EDIT_PATH, option}, {},
                       {{"QUILLET_REGISTRY", registry()}, {"QUILLET_PLUGIN", ""}});
        EXPECT_EQ(result.exitStatus, 2) << option;
        EXPECT_NE(result.err.find("cannot write standard output"), std::string::npos)
            << option << ": " << result.err;
    }
}

TEST_F(QuilletEdit, ListShowsAMarkerWithALineBreakOnOneLine) {
    ASSERT_EQ(Edit({"--configure", "--set", "1.begin=a\nb"}).exitStatus, 0);
    const ProgramResult result = Edit({"--list"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out.substr(0, result.out.find('\n') + 1), "1. a^Jb ... \n") << result.out;
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 4) << result.out;
}

}  // namespace
