// quillet-edit's messages and outputs about characters: columns counted in
// characters, column blocks over real text against a reference of their
// own, write errors on standard output, labels on one line.
#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>

#include "tests/cli/column_reference.h"
#include "tests/cli/quillet_edit_fixture.h"

namespace {

using namespace quillet::testing;

TEST_F(QuilletEdit, ColumnsPastALineAreCountedInCharacters) {
    const std::string file = folder.Write("text", "h\xc3\xa9llo\n\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\n");
    const ProgramResult result = Edit({"--kind", "2", "--stream", "2:1-2:30", file});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.err.find("column 30 is past the end of line 2 (3 characters)"),
              std::string::npos)
        << result.err;
}

// A file of the system's by a pattern of its path: the first match, or
// empty. The last part may be a glob: the folder names a version.
std::string SystemFile(const std::string &folder, const std::string &name) {
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::path(folder).parent_path();
    const std::string prefix = std::filesystem::path(folder).filename().string();
    for (const auto &entry : std::filesystem::directory_iterator(parent, error)) {
        const std::string entryName = entry.path().filename().string();
        if (entryName.starts_with(prefix) && std::filesystem::exists(entry.path() / name)) {
            return (entry.path() / name).string();
        }
    }
    return {};
}

int LineCount(const std::string &text) {
    const auto breaks = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    return breaks + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

struct RealTextCase {
    const char *name;
    std::string folder;  // a folder, or the start of the name of one (a version follows)
    std::string file;
    int kind;  // 1: "//" alone, 2: "/*" and "*/"
    int tabSize;
    int left;  // screen columns from 1, the right one exclusive
    int right;
};

// A header full of tabs (stdio.h: line 20 has one under columns 5 to 9), a
// Japanese text of wide characters and ASCII, and tab stops of odd sizes.
const RealTextCase kRealTexts[] = {
    {"HeaderColumnsFiveToNine", "/usr/include", "stdio.h", 1, 8, 5, 9},
    {"HeaderPairedAcrossTabs", "/usr/include", "stdio.h", 2, 8, 5, 9},
    {"HeaderTabStopsOfThree", "/usr/include", "stdio.h", 2, 3, 7, 12},
    {"HeaderTabStopsOfFive", "/usr/include", "stdio.h", 1, 5, 24, 26},
    {"HeaderPastEveryLine", "/usr/include", "stdio.h", 2, 8, 300, 303},
    {"WideCharactersOddEdges", "/usr/share/vim/vim", "tutor/tutor.ja.utf-8", 2, 8, 4, 9},
    {"WideCharactersOneColumn", "/usr/share/vim/vim", "tutor/tutor.ja.utf-8", 1, 8, 12, 13},
    {"WideCharactersTabStopsOfFive", "/usr/share/vim/vim", "tutor/tutor.ja.utf-8", 2, 5, 3, 6},
};

void PrintTo(const RealTextCase &c, std::ostream *out) { *out << c.name; }

class ColumnsOnRealText : public QuilletEdit, public ::testing::WithParamInterface<RealTextCase> {};

// Every line of the rectangle gets its markers, as the reference puts them.
TEST_P(ColumnsOnRealText, MatchTheReferenceOnEveryLine) {
    const RealTextCase &c = GetParam();
    const std::string path = SystemFile(c.folder, c.file);
    if (path.empty()) GTEST_SKIP() << c.folder << "*/" << c.file << " is not installed";
    const std::string text = ReadBytes(path);
    const int lines = LineCount(text);
    const std::string corners =
        "1:" + std::to_string(c.left) + "-" + std::to_string(lines) + ":" + std::to_string(c.right);
    const ProgramResult result = Edit({"--kind", std::to_string(c.kind), "--tab-size",
                                       std::to_string(c.tabSize), "--column", corners, path});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const ColumnComment block{0,          lines - 1, c.left - 1, c.right - 1, c.tabSize,
                              c.kind == 1 ? "//" : "/*", c.kind == 1 ? "" : "*/"};
    const std::string expected = CommentColumns(text, block);
    ASSERT_EQ(LineCount(result.out), lines);
    // Line by line, so that a failure names the line.
    size_t outAt = 0, expectedAt = 0;
    for (int line = 1; line <= lines; ++line) {
        const size_t outEnd = result.out.find('\n', outAt);
        const size_t expectedEnd = expected.find('\n', expectedAt);
        ASSERT_EQ(result.out.substr(outAt, outEnd - outAt),
                  expected.substr(expectedAt, expectedEnd - expectedAt))
            << path << " line " << line;
        outAt = outEnd + 1;
        expectedAt = expectedEnd + 1;
    }
    EXPECT_EQ(result.out, expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ColumnsOnRealText, ::testing::ValuesIn(kRealTexts),
                         [](const auto &info) { return std::string(info.param.name); });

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
    // --set refuses such a marker; one may still come in through the file.
    ASSERT_EQ(Edit({"--configure", "--set", "1.begin=x"}).exitStatus, 0);
    std::string hive = ReadBytes(registry());
    const std::string stored = "\"BegRemKind1\"=\"x\"";
    ASSERT_NE(hive.find(stored), std::string::npos) << hive;
    hive.replace(hive.find(stored), stored.size(), "\"BegRemKind1\"=hex(1):61,0a,62,00");
    folder.Write("registry.reg", hive);
    const ProgramResult result = Edit({"--list"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out.substr(0, result.out.find('\n') + 1), "1. a^Jb ... \n") << result.out;
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 4) << result.out;
}

}  // namespace
