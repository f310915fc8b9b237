// The terminal editor in a real terminal: marking blocks, the plug-in's
// menu, undo, saving and quitting.
#include <signal.h>

#include <string>

#include "tests/tui/terminal_editor_fixture.h"

namespace {

using namespace quillet::testing;

TEST_F(TerminalEditor, ShowsTheFileWithLineNumbersAndAStatusLine) {
    OpenSample();
    // The checks below read the one screen this wait returns, so they all judge the same moment.
    const std::string screen = terminal->WaitFor("  4 static int square(int n) {");
    EXPECT_NE(screen.find(" sample.c   1:1   no block"), std::string::npos) << screen;
    EXPECT_NE(screen.find("  1 /* A small program"), std::string::npos) << screen;
}

TEST_F(TerminalEditor, CommentsShiftSelectedLinesFromThePluginMenuAndUndoesAsOneStep) {
    OpenSample();
    terminal->Keys({"Down", "Down", "Down", "S-Down", "S-Down", "S-Down"});
    terminal->WaitFor("7:1   stream block");
    OpenKindMenu();
    terminal->Keys({"Enter"});
    // The screen is drawn from the top: once the last changed line shows,
    // the ones above it do too.
    const std::string screen = terminal->WaitFor("  6 //}");
    EXPECT_NE(screen.find("  4 //static int square(int n) {"), std::string::npos) << screen;
    EXPECT_NE(screen.find("  5 //    return n * n;"), std::string::npos) << screen;
    EXPECT_NE(screen.find("  8 static int sum_of_squares"), std::string::npos) << screen;
    EXPECT_NE(screen.find(" sample.c *"), std::string::npos) << screen;

    // A single Ctrl+Z has to clear the markers from all three lines, and with the opened text back
    // the star after the name goes too.
    terminal->Keys({"C-z"});
    const std::string undone = terminal->WaitFor("  6 }");
    EXPECT_NE(undone.find("  4 static int square(int n) {"), std::string::npos) << undone;
    EXPECT_EQ(undone.find(" sample.c *"), std::string::npos) << undone;
}

TEST_F(TerminalEditor, MenuLeftWithEscChangesNothingAndWrapsAround) {
    OpenSample();
    terminal->Keys({"S-Down"});
    OpenKindMenu();
    terminal->Keys({"Escape"});
    // With false the wait is for the text to go away. This row belongs to the menu, so its absence
    // shows that the menu has closed.
    const std::string left = terminal->WaitFor("<!-- ... -->", false);
    EXPECT_EQ(left.find(" sample.c *"), std::string::npos) << left;

    // Up from the first item wraps to the last: the <!-- --> kind.
    OpenKindMenu();
    terminal->Keys({"Up", "Enter"});
    terminal->WaitFor("  1 <!--/* A small program to try the comment kinds on. */-->");
}

// A kind without a begin marker is an empty row: it is passed over as a row
// of its own, so three steps down still reach the fourth kind.
TEST_F(TerminalEditor, AnEmptyMenuItemIsARowOfItsOwn) {
    // A separate run stores the empty marker before the editor is opened.
    ASSERT_EQ(RunProgram({QUILLET_EDIT_PATH, "--configure", "--set", "3.begin="}, {},
                         {{"QUILLET_REGISTRY", registry()}, {"QUILLET_PLUGIN", ""}})
                  .exitStatus,
              0);
    OpenSample();
    terminal->Keys({"S-Down"});
    const std::string menu = OpenKindMenu();
    // This shows that the setting reached the menu. Were the empty row dropped, two steps down
    // would already stand on the fourth kind.
    EXPECT_EQ(menu.find("# ... "), std::string::npos) << menu;
    terminal->Keys({"Down", "Down", "Down", "Enter"});
    terminal->WaitFor("  1 <!--/* A small program to try the comment kinds on. */-->");
}

TEST_F(TerminalEditor, ColumnBlockByTheToggleKey) {
    OpenSample();
    terminal->Keys({"Down", "Down", "Down", "C-b", "Down", "Down", "Right", "Right"});
    terminal->WaitFor("6:3   column block");
    OpenKindMenu();
    terminal->Keys({"Down", "Enter"});
    const std::string screen = terminal->WaitFor("  4 /*st*/atic int square(int n) {");
    EXPECT_NE(screen.find("  5 /*  */  return n * n;"), std::string::npos) << screen;
    EXPECT_NE(screen.find("  6 /*} */"), std::string::npos) << screen;
}

TEST_F(TerminalEditor, ColumnBlockByAltShiftArrows) {
    OpenSample();
    // The block runs from 4:2 to 5:5, columns 2 to 4. The third kind puts in only a begin marker,
    // so # lands after the first character of both lines.
    terminal->Keys(
        {"Down", "Down", "Down", "Right", "M-S-Down", "M-S-Right", "M-S-Right", "M-S-Right"});
    terminal->WaitFor("5:5   column block");
    OpenKindMenu();
    terminal->Keys({"Down", "Down", "Enter"});
    const std::string screen = terminal->WaitFor("  4 s#tatic int square(int n) {");
    EXPECT_NE(screen.find("  5  #   return n * n;"), std::string::npos) << screen;
}

TEST_F(TerminalEditor, TypingSavingAndQuitting) {
    OpenSample();
    terminal->Type("int x");
    terminal->Keys({"Enter"});
    terminal->WaitFor("  1 int x");
    terminal->Keys({"F2"});
    terminal->WaitFor("saved");
    EXPECT_EQ(ReadBytes(file), "int x\n" + ReadBytes(QUILLET_SAMPLE_PATH));
    // Everything is saved by now, so F10 quits without an answer to any question.
    terminal->Keys({"F10"});
    terminal->WaitFor("quillet-edit exited with 0");
}

TEST_F(TerminalEditor, QuittingWithUnsavedChangesAsksFirst) {
    for (const char *answer : {"n", "y"}) {
        // Both passes start from the sample's own bytes, whatever the pass before left in the
        // file.
        folder.Write("sample.c", ReadBytes(QUILLET_SAMPLE_PATH));
        OpenSample();
        terminal->Type("!");
        terminal->WaitFor("  1 !/* A small");
        terminal->Keys({"Escape"});
        terminal->WaitFor("Save changes?");
        // Esc keeps editing.
        terminal->Keys({"Escape"});
        // The question must be gone before F10, or the next wait could match the old one still on
        // the screen.
        terminal->WaitFor("Save changes?", false);
        terminal->Keys({"F10"});
        terminal->WaitFor("Save changes?");
        terminal->Keys({answer});
        terminal->WaitFor("quillet-edit exited with 0");
        const bool saved = answer[0] == 'y';
        // Appended: GCC 12 at -O3 falsely warns (-Wrestrict) on "..." + std::string&&.
        std::string expected = saved ? "!" : "";
        expected += ReadBytes(QUILLET_SAMPLE_PATH);
        EXPECT_EQ(ReadBytes(file), expected) << answer;
    }
}

TEST_F(TerminalEditor, RedrawsForANewSize) {
    OpenSample();
    terminal->Resize(60, 12);
    // Line 11 goes once the smaller screen is drawn.
    terminal->WaitFor(" 11         total", false);
    const std::string screen = terminal->WaitFor(" 10     for (int i = 1;");
    EXPECT_EQ(screen.find(" 11 "), std::string::npos) << screen;
    const size_t lastRow = screen.rfind("F2 Save");
    ASSERT_NE(lastRow, std::string::npos) << screen;
}

TEST_F(TerminalEditor, AFatalSignalLeavesTheTerminalUsable) {
    for (const int signal : {SIGTERM, SIGSEGV}) {
        OpenSample();
        SendSignal(signal);
        // An end by signal is reported as 128 plus its number: 143 for SIGTERM, 139 for SIGSEGV.
        terminal->WaitFor("quillet-edit exited with " + std::to_string(128 + signal));
        const std::string screen = terminal->WaitFor("end of settings");
        // tmux gives 0 here once the pane is back on its normal screen.
        EXPECT_EQ(terminal->PaneValue("#{alternate_on}"), "0");
        // A setting that is off is listed with a minus sign before its name, so the leading blank
        // keeps "-icanon" from matching.
        EXPECT_NE(screen.find(" icanon"), std::string::npos) << screen;
        EXPECT_NE(screen.find(" echo"), std::string::npos) << screen;
    }
}

}  // namespace
