// Several FILEs, as sed takes them: one text when printed, each file on its
// own with -s or -i; no FILE reads standard input; -iSUFFIX keeps a backup.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/quillet_edit_fixture.h"

namespace {

using namespace quillet::testing;
namespace fs = std::filesystem;

class SeveralFiles : public QuilletEdit {
protected:
    void SetUp() override {
        a = folder.Write("a.c", "a1\na2\na3\n");
        b = folder.Write("b.c", "b1\r\nb2");  // CRLF, no final line break
        c = folder.Write("c.c", "c1\nc2\nc3\n");
    }
    std::string a, b, c;
};

TEST_F(SeveralFiles, PrintedTheyAreOneTextWithLinesCountedOn) {
    struct Case {
        std::vector<std::string> arguments;
        std::vector<const std::string *> files;
        std::string expected;
    };
    const Case cases[] = {
        // Line 4 is b's first; b's last line gets a break so c starts its own.
        {{"--kind", "1", "--lines", "3-5"},
         {&a, &b, &c},
         "a1\na2\n//a3\n//b1\r\n//b2\nc1\nc2\nc3\n"},
        {{"--kind", "2", "--lines", "$"}, {&a, &b, &c}, "a1\na2\na3\nb1\r\nb2\nc1\nc2\n/*c3*/\n"},
        {{"--kind", "3"}, {&a, &b, &c}, "#a1\n#a2\n#a3\n#b1\r\n#b2\n#c1\n#c2\n#c3\n"},
        // The last file's missing line break stays missing.
        {{"--kind", "1", "--lines", "1,4"}, {&c, &b}, "//c1\n//c2\n//c3\n//b1\r\nb2"},
    };
    for (const Case &k : cases) {
        std::vector<std::string> arguments = k.arguments;
        for (const std::string *file : k.files)
            arguments.push_back(*file);
        const ProgramResult result = Edit(arguments);
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(result.out, k.expected);
    }
    EXPECT_EQ(ReadBytes(b), "b1\r\nb2");
}

TEST_F(SeveralFiles, SeparatelyEachIsCommentedOnItsOwnAndPrintedInTurn) {
    const ProgramResult result = Edit({"-s", "--kind", "2", "--lines", "1-2", a, b, c});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    // As sed -s prints them: b's last line has no break, so one goes before
    // c's text.
    EXPECT_EQ(result.out, "/*a1\na2*/\na3\n/*b1\r\nb2*/\n/*c1\nc2*/\nc3\n");
}

TEST_F(SeveralFiles, InPlaceEditsEachFileOnItsOwn) {
    const ProgramResult result = Edit({"--kind", "1", "--lines", "2", "-i", a, b, c});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(ReadBytes(a), "a1\n//a2\na3\n");
    EXPECT_EQ(ReadBytes(b), "b1\r\n//b2");
    EXPECT_EQ(ReadBytes(c), "c1\n//c2\nc3\n");
}

// A file that fails is named and the rest are still done: exit status 2.
TEST_F(SeveralFiles, OneFailingFileLeavesTheOthersDone) {
    const std::string shortFile = folder.Write("short.c", "only\n");
    const std::string absent = (folder.path() / "absent.c").string();
    const ProgramResult inPlace =
        Edit({"--kind", "1", "--stream", "2:1-2:3", "-i", a, shortFile, absent, c});
    EXPECT_EQ(inPlace.exitStatus, 2);
    EXPECT_NE(inPlace.err.find(shortFile + ": --stream: line 2 is past the end"), std::string::npos)
        << inPlace.err;
    EXPECT_NE(inPlace.err.find("cannot read " + absent), std::string::npos) << inPlace.err;
    EXPECT_EQ(ReadBytes(a), "a1\n//a2\na3\n");
    EXPECT_EQ(ReadBytes(shortFile), "only\n");
    EXPECT_EQ(ReadBytes(c), "c1\n//c2\nc3\n");

    const ProgramResult printed = Edit({"--kind", "3", absent, shortFile});
    EXPECT_EQ(printed.exitStatus, 2);
    EXPECT_EQ(printed.out, "#only\n");
}

TEST_F(QuilletEdit, NoFileReadsStandardInput) {
    for (const std::vector<std::string> &arguments :
         {std::vector<std::string>{"--kind", "1"}, {"--kind", "1", "-s"}}) {
        const ProgramResult result = Edit(arguments, "x\ny\n");
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(result.out, "//x\n//y\n");
    }
    // Standard input may also stand among files.
    const std::string file = folder.Write("f", "f\n");
    const ProgramResult mixed = Edit({"--kind", "3", file, "-"}, "in\n");
    EXPECT_EQ(mixed.out, "#f\n#in\n");
}

TEST_F(QuilletEdit, InPlaceWithASuffixKeepsTheOriginalWithItsMode) {
    struct Case {
        std::string option;
        std::string backupName;
    };
    const Case cases[] = {
        {"-i.orig", "text.c.orig"},
        {"--in-place=~", "text.c~"},
        {"-iold_*", "old_text.c"},
        {"--in-place=*.*.bak", "text.c.text.c.bak"},
    };
    for (const Case &k : cases) {
        const std::string file = folder.Write("text.c", "int a;\nint b;\n");
        ASSERT_EQ(chmod(file.c_str(), 0600), 0);
        const ProgramResult result = Edit({"--kind", "1", k.option, file});
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        const fs::path backup = folder.path() / k.backupName;
        EXPECT_EQ(ReadBytes(file), "//int a;\n//int b;\n") << k.option;
        ASSERT_TRUE(fs::exists(backup)) << k.option;
        EXPECT_EQ(ReadBytes(backup), "int a;\nint b;\n") << k.option;
        struct stat status {};
        stat(backup.c_str(), &status);
        EXPECT_EQ(status.st_mode & 07777, 0600u) << k.option;
        fs::remove(backup);
    }
    // Without a suffix nothing but the file is there.
    const std::string file = folder.Write("text.c", "x\n");
    ASSERT_EQ(Edit({"--kind", "1", "--in-place", file}).exitStatus, 0);
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder.path()))
        if (entry.path().filename() != "registry.reg") names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"text.c"});
}

// The backup is the text as read, byte for byte; a file left alone because
// its block does not fit gets none.
TEST_F(QuilletEdit, ABackupHoldsTheTextAsRead) {
    const std::string file = folder.Write("text.c", "one\r\ntwo");
    const ProgramResult result = Edit({"--kind", "2", "-i.bak", "--lines", "1", file});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(ReadBytes(file + ".bak"), "one\r\ntwo");
    EXPECT_EQ(ReadBytes(file), "/*one*/\r\ntwo");

    const std::string other = folder.Write("other.c", "x\n");
    EXPECT_EQ(Edit({"--kind", "2", "-i.bak", "--stream", "4:1-4:2", other}).exitStatus, 2);
    EXPECT_FALSE(fs::exists(other + ".bak"));
}

// A link planted where the backup goes is replaced, not followed.
TEST_F(QuilletEdit, ABackupReplacesALinkInItsPlace) {
    const std::string file = folder.Write("text.c", "x\n");
    const std::string victim = folder.Write("victim", "keep me\n");
    const fs::path backup = folder.path() / "text.c.bak";
    fs::create_symlink(victim, backup);
    const ProgramResult result = Edit({"--kind", "1", "-i.bak", file});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(ReadBytes(victim), "keep me\n");
    EXPECT_FALSE(fs::is_symlink(backup));
    EXPECT_EQ(ReadBytes(backup), "x\n");
}

}  // namespace
