// quillet-edit's messages and outputs about characters: columns counted in
// characters, write errors on standard output, labels on one line.
#include <algorithm>
#include <string>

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
