// The editor for daily work: undo by words and redo, the help screen,
// search, go to line, the status line, the clipboard, deleting lines, Save
// As and new files.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/tui/terminal_editor_fixture.h"

namespace {

using namespace quillet::testing;
namespace fs = std::filesystem;

TEST_F(TerminalEditor, TypingIsUndoneAWordAtATimeAndRedone) {
    OpenSample();
    terminal->Type("int one two");
    terminal->WaitFor("  1 int one two/* A small");
    const char *undone[] = {"  1 int one /* A small", "  1 int /* A small", "  1 /* A small"};
    for (const char *text : undone) {
        terminal->Keys({"C-z"});
        terminal->WaitFor(text);
    }
    terminal->Keys({"C-z"});
    terminal->WaitFor("nothing to undo");
    EXPECT_EQ(terminal->Screen().find(" sample.c *"), std::string::npos);
    // Ctrl+Shift+Z as terminals that report modifiers send it, then Ctrl+R.
    terminal->Type("\x1b[122;6u");
    terminal->WaitFor("  1 int /* A small");
    terminal->Type("\x1b[27;6;90~");
    terminal->WaitFor("  1 int one /* A small");
    terminal->Keys({"C-r"});
    terminal->WaitFor("  1 int one two/*");
    terminal->Keys({"C-r"});
    terminal->WaitFor("nothing to redo");
}

TEST_F(TerminalEditor, APauseOrACursorMoveStartsANewUndoStep) {
    OpenSample();
    terminal->Type("ab");
    terminal->WaitFor("  1 ab/*");
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    terminal->Type("cd");
    terminal->WaitFor("  1 abcd/*");
    terminal->Keys({"Left", "Right"});
    terminal->Type("ef");
    terminal->WaitFor("  1 abcdef/*");
    terminal->Keys({"C-z"});
    terminal->WaitFor("  1 abcd/*");
    terminal->Keys({"C-z"});
    terminal->WaitFor("  1 ab/*");
    // Backspaces in a row are one step too.
    terminal->Keys({"End", "BSpace", "BSpace", "BSpace"});
    terminal->WaitFor("kinds on.\n  2 #include");
    terminal->Keys({"C-z"});
    terminal->WaitFor("kinds on. */");
}

TEST_F(TerminalEditor, APluginCommandIsOneStepAndIsRedone) {
    OpenSample();
    terminal->Keys({"Down", "Down", "Down", "S-Down", "S-Down", "S-Down"});
    // Ctrl+P stands in for F11, which terminals often keep.
    terminal->Keys({"C-p"});
    terminal->WaitFor("Plug-in commands");
    terminal->Keys({"Enter"});
    terminal->WaitFor("<!-- ... -->");
    terminal->Keys({"Enter"});
    terminal->WaitFor("  6 //}");
    terminal->Keys({"C-z"});
    terminal->WaitFor("  4 static int square");
    terminal->Keys({"C-r"});
    const std::string screen = terminal->WaitFor("  4 //static int square");
    EXPECT_NE(screen.find("  6 //}"), std::string::npos) << screen;
    EXPECT_NE(screen.find(" sample.c *"), std::string::npos) << screen;
}

TEST_F(TerminalEditor, F1ShowsTheKeysAndTheHelpLinePointsAtIt) {
    OpenSample();
    const std::string editor = terminal->Screen();
    EXPECT_EQ(editor.substr(editor.rfind("F1 Help")).find("F1 Help  F2 Save  F7 Search"), 0u)
        << editor;
    terminal->Keys({"F1"});
    const std::string help = terminal->WaitFor("Keys of quillet-edit");
    for (const char *key :
         {"Shift+F7", "Alt+F8, or Ctrl+G", "Ctrl+Ins", "Shift+Del", "Shift+Ins", "Ctrl+Y",
          "Shift+F2", "Ctrl+Shift+Z, or Ctrl+R", "Alt+Shift+arrows, or Ctrl+B"}) {
        EXPECT_NE(help.find(key), std::string::npos) << key << "\n" << help;
    }
    terminal->Keys({"Escape"});
    terminal->WaitFor("  1 /* A small program");
    terminal->WaitFor("Keys of quillet-edit", false);
    // For terminals that keep F1 to themselves.
    terminal->Keys({"M-h"});
    terminal->WaitFor("Keys of quillet-edit");
}

TEST_F(TerminalEditor, SearchesForwardAgainBackwardAndWithCase) {
    OpenSample();
    Search("SQUARE");
    terminal->WaitFor("4:12   stream block");
    // The dialog keeps the text; from the match found it goes on past it.
    Search("");
    terminal->WaitFor("8:19   stream block");
    // Again: Shift+F7, or F3.
    const char *next[] = {"11:18", "17:27"};
    for (const char *place : next) {
        terminal->Keys({"S-F7"});
        terminal->WaitFor(std::string(place) + "   stream block");
    }
    terminal->Keys({"F3"});
    const std::string wrapped = terminal->WaitFor("search went on from the start");
    EXPECT_NE(StatusLine(wrapped).find("4:12   stream block   19 lines   LF"), std::string::npos)
        << wrapped;

    // Reverse, from line 4 back round to line 17.
    terminal->Keys({"C-f"});
    terminal->WaitFor("Reverse search");
    terminal->Keys({"M-r", "Enter"});
    const std::string back = terminal->WaitFor("search went on from the end");
    EXPECT_NE(StatusLine(back).find("17:27   stream block"), std::string::npos) << back;
    terminal->Keys({"S-F7"});
    terminal->WaitFor("11:18   stream block");

    // With case, "SQUARE" is nowhere.
    Search("", {"M-c"});
    terminal->WaitFor("not found: SQUARE");
    EXPECT_NE(StatusLine(terminal->Screen()).find("11:18"), std::string::npos);
}

TEST_F(TerminalEditor, GoesToALineAndColumn) {
    OpenSample();
    const struct {
        const char *typed;
        const char *shown;
    } cases[] = {{"15", "15:1   no block"},
                 {"5:9", "5:9   no block"},
                 {"900", "20:1   no block"},
                 {"x", "not a line: 'x'"}};
    for (const auto &c : cases) {
        terminal->Keys({"M-F8"});
        terminal->WaitFor("Go to");
        terminal->Type(c.typed);
        terminal->Keys({"Enter"});
        terminal->WaitFor(c.shown);
    }
    terminal->Keys({"C-g"});
    terminal->WaitFor("Go to");
    terminal->Type("2");
    terminal->Keys({"Enter"});
    terminal->WaitFor(" 2:1   no block");
}

TEST_F(TerminalEditor, TheStatusLineTellsLinesEndingReadOnlyAndALongLinesEdge) {
    const std::string crlf =
        folder.Write("wide.txt", std::string(150, 'w') + "\r\nshort\r\nend\r\n");
    ASSERT_EQ(chmod(crlf.c_str(), 0444), 0);
    Open("'" + crlf + "'");
    const std::string screen = terminal->WaitFor("  2 short");
    EXPECT_NE(StatusLine(screen).find(" wide.txt   1:1   no block   3 lines   CRLF   read-only"),
              std::string::npos)
        << screen;
    // The first line runs past the right edge: marked in the last column.
    const std::string first = screen.substr(screen.find("\n  1 ") + 1, screen.find("\n  2 "));
    EXPECT_NE(first.find("w\xc2\xbb"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("t\xc2\xbb"), std::string::npos) << screen;
    // At the line's end nothing lies past the edge.
    terminal->Keys({"End"});
    const std::string scrolled = terminal->WaitFor("1:151");
    EXPECT_EQ(scrolled.find("\xc2\xbb"), std::string::npos) << scrolled;

    // Saving does not go round the permissions unasked: without a yes, Save
    // As is offered instead.
    terminal->Type("!");
    terminal->Keys({"F2"});
    terminal->WaitFor("is read-only. Replace it anyway? (y/n)");
    terminal->Keys({"n"});
    const std::string offered = terminal->WaitFor("Save the text as");
    EXPECT_NE(offered.find("is read-only: save the text under another name"), std::string::npos)
        << offered;
    // Its own name again is refused too.
    terminal->Keys({"Enter"});
    terminal->WaitFor("is read-only: choose another name");
    terminal->WaitFor("Save the text as");
    terminal->Keys({"Escape"});
    terminal->WaitFor("not saved");
    EXPECT_EQ(ReadBytes(crlf), std::string(150, 'w') + "\r\nshort\r\nend\r\n");
}

TEST_F(TerminalEditor, CopiesCutsAndPastesStreamAndColumnBlocks) {
    OpenSample();
    // Line 2 with its line break, pasted before line 1.
    terminal->Keys({"Down", "S-Down", "C-IC"});
    terminal->WaitFor("copied");
    terminal->Keys({"C-Home", "S-IC"});
    terminal->WaitFor("  2 /* A small");
    EXPECT_NE(terminal->Screen().find("  1 #include <stdio.h>"), std::string::npos);

    // A column block of "sta" / "   " from lines 5-6 cut, pasted at 1:1.
    terminal->Keys({"C-g"});
    terminal->WaitFor("Go to");
    terminal->Type("5");
    terminal->Keys({"Enter"});
    terminal->Keys({"M-S-Down", "M-S-Right", "M-S-Right", "M-S-Right"});
    terminal->WaitFor("6:4   column block");
    terminal->Keys({"S-DC"});
    const std::string cut = terminal->WaitFor("  5 tic int square");
    EXPECT_NE(cut.find("  6  return n * n;"), std::string::npos) << cut;
    terminal->Keys({"C-Home", "C-v"});
    const std::string pasted = terminal->WaitFor("  1 sta#include <stdio.h>");
    EXPECT_NE(pasted.find("  2    /* A small"), std::string::npos) << pasted;
    // The paste is one undo step.
    terminal->Keys({"C-z"});
    terminal->WaitFor("  1 #include <stdio.h>");
}

TEST_F(TerminalEditor, CtrlYDeletesTheLine) {
    OpenSample();
    terminal->Keys({"Down", "C-y"});
    const std::string screen = terminal->WaitFor("  3 static int square");
    EXPECT_NE(screen.find("  2\n"), std::string::npos) << screen;
    EXPECT_NE(StatusLine(screen).find("18 lines"), std::string::npos) << screen;
    terminal->Keys({"C-z"});
    terminal->WaitFor("  2 #include <stdio.h>");
}

TEST_F(TerminalEditor, SaveAsWritesAnotherFileAndGoesOnWithIt) {
    OpenSample();
    terminal->Type("x");
    terminal->Keys({"S-F2"});
    terminal->WaitFor("Save the text as");
    terminal->Type(".copy");
    terminal->Keys({"Enter"});
    terminal->WaitFor("saved as");
    const std::string copy = file + ".copy";
    EXPECT_EQ(ReadBytes(copy), "x" + ReadBytes(QUILLET_SAMPLE_PATH));
    EXPECT_EQ(ReadBytes(file), ReadBytes(QUILLET_SAMPLE_PATH));
    const std::string screen = terminal->WaitFor(" sample.c.copy   1:2");
    // Later saves go to the new file.
    terminal->Type("y");
    terminal->Keys({"F2"});
    terminal->WaitFor("saved");
    EXPECT_EQ(ReadBytes(copy), "xy" + ReadBytes(QUILLET_SAMPLE_PATH));
}

// The field takes a path of any length: one past what a plug-in dialog's
// field holds is saved to whole.
TEST_F(TerminalEditor, SaveAsTakesAPathLongerThanAPluginField) {
    const std::string folders = ".d/" + std::string(200, 'a') + "/" + std::string(200, 'b') + "/" +
                                std::string(200, 'c');
    fs::create_directories(file + folders);
    const std::string copy = file + folders + "/copy.c";
    ASSERT_GT(copy.size(), 600u);
    OpenSample();
    terminal->Type("x");
    terminal->Keys({"S-F2"});
    terminal->WaitFor("Save the text as");
    terminal->Type(folders + "/copy.c");
    terminal->Keys({"Enter"});
    terminal->WaitFor("saved as");
    EXPECT_EQ(ReadBytes(copy), "x" + ReadBytes(QUILLET_SAMPLE_PATH));
    EXPECT_EQ(ReadBytes(file), ReadBytes(QUILLET_SAMPLE_PATH));
}

// A save that fails opens Save As; quitting with y then needs no second try.
TEST_F(TerminalEditor, AFailedSaveOffersSaveAs) {
    const std::string nowhere = (folder.path() / "no-such-folder" / "new.c").string();
    Open("'" + nowhere + "'");
    terminal->WaitFor("new file, but its folder does not exist");
    terminal->Type("kept");
    terminal->Keys({"Escape"});
    terminal->WaitFor("Save changes?");
    terminal->Keys({"y"});
    const std::string offered = terminal->WaitFor("Save the text as");
    // The cause comes after the long path: the bottom line keeps its start.
    EXPECT_NE(offered.find("cannot write " + nowhere + ": the folder "), std::string::npos)
        << offered;
    // The field holds the failed path: its folder part is replaced.
    terminal->Keys(std::vector<std::string>(std::string("no-such-folder/new.c").size(), "BSpace"));
    terminal->Type("saved.c");
    terminal->Keys({"Enter"});
    terminal->WaitFor("quillet-edit exited with 0");
    // A new file's last line ends in a line break.
    EXPECT_EQ(ReadBytes(folder.path() / "saved.c"), "kept\n");
}

TEST_F(TerminalEditor, APathThatDoesNotExistStartsANewFileWrittenWhenSaved) {
    const std::string fresh = (folder.path() / "fresh.c").string();
    Open("'" + fresh + "'");
    terminal->WaitFor("new file");
    EXPECT_FALSE(fs::exists(fresh));
    terminal->Type("int x = 1");
    terminal->Keys({"Enter", "F2"});
    terminal->WaitFor("saved");
    EXPECT_EQ(ReadBytes(fresh), "int x = 1\n");
}

}  // namespace
