// The editor's save never replaces a file unasked: a read-only file or one
// changed on disk since it was opened is replaced only after a yes (without
// one, a read-only file's text may be saved elsewhere), and what is not a
// regular file is not opened for editing.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/tui/terminal_editor_fixture.h"

namespace {

using namespace quillet::testing;

TEST_F(TerminalEditor, AReadOnlyFileIsShownAsSuchAndReplacedOnlyAfterAYes) {
    const std::string original = ReadBytes(file);
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    OpenSample();
    terminal->WaitFor("read-only");
    terminal->Type("!");
    terminal->WaitFor("  1 !/* A small");
    terminal->Keys({"F2"});
    terminal->WaitFor("sample.c is read-only. Replace it anyway? (y/n)");
    // No: the text may go elsewhere, or nowhere.
    terminal->Keys({"n"});
    terminal->WaitFor("Save the text as");
    terminal->Keys({"Escape"});
    terminal->WaitFor("not saved");
    EXPECT_EQ(ReadBytes(file), original);
    terminal->Keys({"F2"});
    terminal->WaitFor("is read-only. Replace it anyway?");
    terminal->Keys({"y"});
    terminal->WaitFor("saved");
    EXPECT_EQ(ReadBytes(file), "!" + original);
    struct stat status {};
    stat(file.c_str(), &status);
    EXPECT_EQ(status.st_mode & 07777, 0444u);
}

TEST_F(TerminalEditor, SavingOverAFileChangedOnDiskAsksFirst) {
    OpenSample();
    terminal->Type("!");
    terminal->WaitFor("  1 !/* A small");
    folder.Write("sample.c", "changed by another program\n");
    terminal->Keys({"F2"});
    terminal->WaitFor("sample.c changed on disk since it was opened. Overwrite it? (y/n)");
    terminal->Keys({"n"});
    terminal->WaitFor("not saved");
    EXPECT_EQ(ReadBytes(file), "changed by another program\n");
    terminal->Keys({"F2"});
    terminal->WaitFor("changed on disk since it was opened");
    terminal->Keys({"y"});
    terminal->WaitFor("saved");
    EXPECT_EQ(ReadBytes(file), "!" + ReadBytes(QUILLET_SAMPLE_PATH));
    // Once saved, the file on disk is the editor's own again.
    terminal->Type("?");
    terminal->WaitFor("  1 !?/* A small");
    terminal->Keys({"F2"});
    terminal->WaitFor("saved");
    EXPECT_EQ(ReadBytes(file), "!?" + ReadBytes(QUILLET_SAMPLE_PATH));
}

// A new file is made with the mode new files get; one that another program
// made meanwhile is not overwritten unasked.
TEST_F(TerminalEditor, ANewFileIsMadeOnSaveAndAFileMadeMeanwhileIsKept) {
    const mode_t mask = umask(0);
    umask(mask);
    const std::string fresh = (folder.path() / "fresh.txt").string();
    Open("'" + fresh + "'");
    terminal->WaitFor("new file");
    terminal->Type("mine");
    terminal->WaitFor("  1 mine");
    folder.Write("fresh.txt", "theirs\n");
    terminal->Keys({"F2"});
    terminal->WaitFor("fresh.txt changed on disk since it was opened. Overwrite it? (y/n)");
    terminal->Keys({"n"});
    terminal->WaitFor("not saved");
    EXPECT_EQ(ReadBytes(fresh), "theirs\n");

    std::filesystem::remove(fresh);
    terminal->Keys({"F2"});
    terminal->WaitFor("not saved", false);
    terminal->WaitFor("saved");
    EXPECT_EQ(ReadBytes(fresh), "mine\n");
    struct stat status {};
    stat(fresh.c_str(), &status);
    EXPECT_EQ(status.st_mode & 07777, 0666 & ~mask);
}

TEST_F(TerminalEditor, WhatIsNotARegularFileIsNotOpened) {
    std::vector<std::string> nodes;
    const std::string fifo = (folder.path() / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    nodes.push_back(fifo);
    const std::string device = (folder.path() / "device").string();
    if (mknod(device.c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0) nodes.push_back(device);
    for (const std::string &node : nodes) {
        Open("'" + node + "'");
        const std::string screen = terminal->WaitFor("quillet-edit exited with 2");
        EXPECT_NE(screen.find("quillet-edit: cannot edit " + node + ": a "), std::string::npos) << screen;
        struct stat status {};
        lstat(node.c_str(), &status);
        EXPECT_FALSE(S_ISREG(status.st_mode)) << node;
    }
}

// The save writes the file that was opened: a name that now leads elsewhere
// is said as it is, and the text may go under another name.
TEST_F(TerminalEditor, ALinkPlantedInTheFilesPlaceIsNotWrittenThrough) {
    const std::string original = ReadBytes(file);
    const std::string victim = folder.Write("victim", "someone else's\n");
    OpenSample();
    terminal->Type("!");
    terminal->WaitFor("  1 !/* A small");
    std::filesystem::rename(file, file + ".old");
    std::filesystem::create_symlink(victim, file);
    terminal->Keys({"F2"});
    // The message line is as wide as the terminal (100): a message too long
    // for it, as under a long TMPDIR, ends in "..." where it is cut.
    const std::string said = "sample.c is now a link to " + victim + ": save the text under another name";
    terminal->WaitFor(said.size() <= 100 ? said : said.substr(0, 97) + "...");
    terminal->WaitFor("Save the text as");
    terminal->Keys({"Escape"});
    terminal->WaitFor("not saved");
    EXPECT_EQ(ReadBytes(victim), "someone else's\n");
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_EQ(ReadBytes(file + ".old"), original);
}

TEST_F(TerminalEditor, SavingAFileDeletedOnDiskAsksFirst) {
    const std::string original = ReadBytes(file);
    OpenSample();
    terminal->Type("!");
    terminal->WaitFor("  1 !/* A small");
    std::filesystem::remove(file);
    terminal->Keys({"F2"});
    terminal->WaitFor("sample.c was deleted on disk since it was opened. Save it again? (y/n)");
    terminal->Keys({"n"});
    terminal->WaitFor("not saved");
    EXPECT_FALSE(std::filesystem::exists(file));
    terminal->Keys({"F2"});
    terminal->WaitFor("was deleted on disk since it was opened");
    terminal->Keys({"y"});
    terminal->WaitFor("saved");
    EXPECT_EQ(ReadBytes(file), "!" + original);
}

// Waiting for another program's lock is shown and can be given up; what is
// typed meanwhile goes nowhere.
TEST_F(TerminalEditor, ASaveWaitingForALockSaysSoAndEscGivesUp) {
    const std::string original = ReadBytes(file);
    OpenSample();
    terminal->Type("!");
    terminal->WaitFor("  1 !/* A small");
    const int lock = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    terminal->Keys({"F2"});
    terminal->WaitFor("sample.c is locked by another program: waiting (Esc gives up)");
    terminal->Type("typed");
    terminal->Keys({"Escape"});
    terminal->WaitFor("sample.c is locked by another program: not saved");
    close(lock);
    terminal->Type("?");
    terminal->WaitFor("  1 !?/* A small");
    terminal->Keys({"F2"});
    terminal->WaitFor("saved");
    EXPECT_EQ(ReadBytes(file), "!?" + original);
}

}  // namespace
