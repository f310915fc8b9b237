// A signal that ends the editor keeps the unsaved text in a recovery file
// beside the original (never over an existing file, with the original's
// mode), says where on stderr, leaves the original and the terminal as
// they were; opening the file again says a recovery file is there.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/tui/terminal_editor_fixture.h"

namespace {

using namespace quillet::testing;

mode_t ModeOf(const std::string &path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

TEST_F(TerminalEditor, EndingSignalsKeepUnsavedTextInANewRecoveryFileEachTime) {
    const std::string original = ReadBytes(file);
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    const struct {
        int signal;
        const char *name;
        const char *recovery;
    } kCases[] = {{SIGHUP, "SIGHUP", "sample.c.save"},
                  {SIGTERM, "SIGTERM", "sample.c.save.1"},
                  {SIGINT, "SIGINT", "sample.c.save.2"},
                  {SIGQUIT, "SIGQUIT", "sample.c.save.3"}};
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        // From the second round on, the bottom line tells of the recovery files.
        Open();
        terminal->WaitFor("19 lines");
        terminal->Type(std::string(c.name) + "!");
        terminal->WaitFor(std::string("  1 ") + c.name + "!/* A small");
        SendSignal(c.signal);
        terminal->WaitFor("quillet-edit exited with " + std::to_string(128 + c.signal));
        const std::string screen = Joined(terminal->WaitFor("end of settings"));
        const std::string recovery = (folder.path() / c.recovery).string();
        EXPECT_NE(screen.find(std::string("quillet-edit: ended by ") + c.name +
                              ": unsaved changes kept in " + recovery),
                  std::string::npos)
            << screen;
        EXPECT_EQ(ReadBytes(recovery), c.name + ("!" + original));
        EXPECT_EQ(ModeOf(recovery), 0640u);
        EXPECT_EQ(ReadBytes(file), original);
        EXPECT_EQ(terminal->PaneValue("#{alternate_on}"), "0");
    }
    // Opened again, the editor tells the text is there.
    Open();
    terminal->WaitFor("unsaved text of an ended session is in sample.c.save (and 3 more)");
}

TEST_F(TerminalEditor, WithNothingUnsavedASignalLeavesNoRecoveryFile) {
    OpenSample();
    terminal->Type("x");
    terminal->WaitFor("  1 x/* A small");
    terminal->Keys({"C-z"});
    terminal->WaitFor("  1 /* A small");
    SendSignal(SIGTERM);
    const std::string screen = terminal->WaitFor("quillet-edit exited with 143");
    EXPECT_EQ(screen.find("quillet-edit: ended by"), std::string::npos) << screen;
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "sample.c.save"));
}

// A new file's text is kept too, readable by its user only; where no
// recovery file can be made, the line says the changes are lost and why.
TEST_F(TerminalEditor, ANewFilesTextIsKeptAndAFailureIsSaid) {
    const std::string fresh = (folder.path() / "fresh.txt").string();
    Open("'" + fresh + "'");
    terminal->WaitFor("new file");
    terminal->Type("typed");
    terminal->WaitFor("  1 typed");
    SendSignal(SIGHUP);
    terminal->WaitFor("quillet-edit exited with 129");
    EXPECT_EQ(ReadBytes(fresh + ".save"), "typed");
    EXPECT_EQ(ModeOf(fresh + ".save"), 0600u);
    EXPECT_FALSE(std::filesystem::exists(fresh));

    // The folder goes while the editor runs.
    const std::filesystem::path gone = folder.path() / "gone";
    std::filesystem::create_directory(gone);
    const std::string inside = (gone / "notes.txt").string();
    Open("'" + inside + "'");
    terminal->WaitFor("new file");
    std::filesystem::remove(gone);
    terminal->Type("typed");
    terminal->WaitFor("  1 typed");
    SendSignal(SIGTERM);
    terminal->WaitFor("quillet-edit exited with 143");
    const std::string screen = Joined(terminal->WaitFor("end of settings"));
    EXPECT_NE(screen.find("ended by SIGTERM: unsaved changes lost: cannot make " + inside +
                          ".save: No such file or directory"),
              std::string::npos)
        << screen;
}

}  // namespace
