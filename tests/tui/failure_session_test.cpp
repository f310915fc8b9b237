// A plug-in call that fails inside the host (its dialog runs out of
// memory) is said on the status line and the editor goes on, with what the
// call changed one undo step; a failure that reaches the key loop keeps the
// unsaved text in a recovery file, as an ending signal does, and exits 2.
#include <signal.h>

#include <filesystem>
#include <string>

#include "tests/tui/terminal_editor_fixture.h"

namespace {

using namespace quillet::testing;

class FailingEditor : public TerminalEditor {
protected:
    void OpenFailing() {
        Open({}, FAILING_ALLOCATION_EDIT_PATH, FAILING_PLUGIN_PATH);
        terminal->WaitFor("F11 Plug-in");
    }
    void Choose(const char *key, const char *menu) const {
        terminal->Keys({key});
        terminal->WaitFor(menu);
        terminal->Keys({"Enter"});
    }
    std::string Recovery() const { return (folder.path() / "sample.c.save").string(); }
};

TEST_F(FailingEditor, ACommandThatFailsIsSaidAndOneUndoTakesBackWhatItInserted) {
    OpenFailing();
    Choose("F11", "Plug-in commands");
    const std::string screen = terminal->WaitFor(
        "the plug-in command failed: out of memory; Ctrl+Z takes back what it changed");
    EXPECT_NE(screen.find("<before>"), std::string::npos) << screen;
    EXPECT_NE(screen.find("<after>"), std::string::npos) << screen;
    terminal->Keys({"C-z"});
    terminal->WaitFor("  1 /* A small");
    // The editor goes on: typing, saving and quitting as ever.
    terminal->Type("x");
    terminal->WaitFor("  1 x/* A small");
    terminal->Keys({"C-s"});
    terminal->WaitFor("saved");
    terminal->Keys({"C-q"});
    terminal->WaitFor("quillet-edit exited with 0");
    EXPECT_EQ(ReadBytes(file), "x" + ReadBytes(QUILLET_SAMPLE_PATH));
    EXPECT_FALSE(std::filesystem::exists(Recovery()));
}

TEST_F(FailingEditor, ConfigurationThatFailsIsSaidAndTheEditorGoesOn) {
    OpenFailing();
    Choose("F9", "Plug-in settings");
    terminal->WaitFor("the plug-in's settings failed: out of memory; none of their changes was saved");
    terminal->Type("x");
    terminal->WaitFor("  1 x/* A small");
}

TEST_F(FailingEditor, AFailureInTheKeyLoopKeepsUnsavedTextAndExits2) {
    const std::string original = ReadBytes(file);
    OpenFailing();
    terminal->Type("typed");
    terminal->WaitFor("  1 typed/* A small");
    SendSignal(SIGUSR1);
    terminal->Type("z");
    terminal->WaitFor("quillet-edit exited with 2");
    const std::string screen = Joined(terminal->WaitFor("end of settings"));
    EXPECT_NE(screen.find("quillet-edit: out of memory: unsaved changes kept in " + Recovery()),
              std::string::npos)
        << screen;
    // The key whose handling failed may or may not have come in.
    const std::string kept = ReadBytes(Recovery());
    EXPECT_TRUE(kept == "typed" + original || kept == "typedz" + original) << kept;
    EXPECT_EQ(ReadBytes(file), original);
    EXPECT_EQ(terminal->PaneValue("#{alternate_on}"), "0");
    EXPECT_NE(screen.find(" icanon"), std::string::npos) << screen;
    EXPECT_NE(screen.find(" echo"), std::string::npos) << screen;
}

TEST_F(FailingEditor, AFailureWithNothingUnsavedLeavesNoRecoveryFile) {
    OpenFailing();
    SendSignal(SIGUSR1);
    terminal->Keys({"Down"});
    const std::string screen = terminal->WaitFor("quillet-edit exited with 2");
    EXPECT_NE(screen.find("quillet-edit: out of memory\n"), std::string::npos) << screen;
    EXPECT_FALSE(std::filesystem::exists(Recovery()));
}

}  // namespace
