// -i: the file is replaced by the commented text, keeps its mode, and
// nothing is printed; a symbolic link stays a link to the changed file.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/cli/quillet_edit_fixture.h"

namespace {

using namespace quillet::testing;
namespace fs = std::filesystem;

TEST_F(QuilletEdit, InPlaceKeepsModeAndPrintsNothing) {
    for (const mode_t mode : {0600, 0640, 0755}) {
        const std::string file = folder.Write("text.c", "int a;\r\nint b;\nint c;");
        ASSERT_EQ(chmod(file.c_str(), mode), 0);
        const ProgramResult result = Edit({"-i", "--kind", "2", "--lines", "2-3", file});
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(ReadBytes(file), "int a;\r\n/*int b;\nint c;*/");
        struct stat status {};
        stat(file.c_str(), &status);
        EXPECT_EQ(status.st_mode & 07777, mode);
    }
    // No temporary file is left beside it.
    for (const auto &entry : fs::directory_iterator(folder.path())) {
        // The walk lists names that begin with a dot too, so a hidden leftover fails here.
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "text.c" || name == "registry.reg") << name;
    }
}

TEST_F(QuilletEdit, InPlaceThroughALinkChangesItsTarget) {
    const std::string target = folder.Write("target", "x\ny\n");
    const fs::path link = folder.path() / "link";
    fs::create_symlink("target", link);
    const ProgramResult result = Edit({"-i", "--kind", "3", link.string()});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(target), "#x\n#y\n");
}

TEST_F(QuilletEdit, InPlaceOverALargeTextMatchesThePrintedText) {
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "value_" + std::to_string(i) + " = " + std::to_string(i * 7) + ";\n";
    const std::string file = folder.Write("large", text);
    // The printing run comes first because it must read the text before -i changes it. Line n
    // holds value_(n-1), so the range runs from value_9 to value_99989.
    const ProgramResult printed = Edit({"--kind", "4", "--lines", "10-99990", file});
    ASSERT_EQ(printed.exitStatus, 0) << printed.err;
    const ProgramResult inPlace = Edit({"-i", "--kind", "4", "--lines", "10-99990", file});
    ASSERT_EQ(inPlace.exitStatus, 0) << inPlace.err;
    // Compared with == so that a mismatch does not dump megabytes of text.
    EXPECT_TRUE(ReadBytes(file) == printed.out);
    // Two runs that both changed nothing would pass the comparison above.
    EXPECT_NE(printed.out, text);
}

}  // namespace
