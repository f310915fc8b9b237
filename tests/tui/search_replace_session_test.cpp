// Search and replace in the terminal editor: the search field shows the
// previous text marked (typing replaces it, an arrow keeps it), a match
// off the screen comes to its middle, case folds beyond ASCII; replace asks
// at each match and is one undo step; Space turns a check box over.
#include <string>

#include "tests/tui/terminal_editor_fixture.h"

namespace {

using namespace quillet::testing;

TEST_F(TerminalEditor, TheSearchFieldShowsThePreviousTextMarked) {
    OpenSample();
    Search("printf");
    terminal->WaitFor("16:5   stream block");
    // Typed over: the marked text goes.
    Search("return");
    terminal->WaitFor("18:5   stream block");
    // An arrow keeps it, and typing goes on where the cursor went.
    Search("(int", {"Left"});
    terminal->WaitFor("not found: retur(intn");
    Search("square", {"End"});
    terminal->WaitFor("not found: retur(intnsquare");
}

// Space turns the focused check box over; the next search shows it so.
TEST_F(TerminalEditor, SpaceTurnsAFocusedCheckBoxOver) {
    OpenSample();
    terminal->Keys({"F7"});
    terminal->WaitFor("[ ] Case sensitive");
    terminal->Type("PRINTF");
    terminal->Keys({"Tab", "Space"});
    terminal->WaitFor("[x] Case sensitive");
    terminal->Keys({"Enter"});
    terminal->WaitFor("not found: PRINTF");
    terminal->Keys({"F7"});
    const std::string shown = terminal->WaitFor("Reverse search");
    EXPECT_NE(shown.find("[x] Case sensitive"), std::string::npos) << shown;
    EXPECT_NE(shown.find("[ ] Reverse search"), std::string::npos) << shown;
}

TEST_F(TerminalEditor, AMatchOffTheScreenComesToItsMiddle) {
    std::string text;
    for (int i = 1; i <= 200; ++i) text += "line " + std::to_string(i) + "\n";
    folder.Write("sample.c", text);
    Open();
    terminal->WaitFor("200 lines");
    Search("line 150");
    const std::string screen = terminal->WaitFor("150:1   stream block");
    // 30 rows: the status line, 28 of text, the keys; line 150 in the 15th.
    size_t at = 0;
    for (int row = 0; row < 15; ++row) at = screen.find('\n', at) + 1;
    EXPECT_EQ(screen.substr(at, 8), "150 line") << screen;
}

TEST_F(TerminalEditor, CaseFoldsBeyondAscii) {
    folder.Write("sample.c", "first\nSTRASSE \xc3\x89T\xc3\x89 \xd0\x9f\xd0\xa0\xd0\x98\n");
    Open();
    terminal->WaitFor("2 lines");
    Search("\xc3\xa9t\xc3\xa9");  // été
    terminal->WaitFor("2:9   stream block");
    Search("\xd0\xbf\xd1\x80\xd0\xb8");  // при
    terminal->WaitFor("2:13   stream block");
}

TEST_F(TerminalEditor, ReplaceAsksAtEachMatchAndIsOneUndoStep) {
    OpenSample();
    terminal->Keys({"C-F7"});
    terminal->WaitFor("Replace with");
    terminal->Type("printf");
    terminal->Keys({"Tab"});
    terminal->Type("puts");
    terminal->Keys({"Enter"});
    // Line 16, then 17: replaced, then skipped.
    terminal->WaitFor("16:5   stream block");
    terminal->WaitFor("r: Replace, a: All, s: Skip, Esc: Cancel");
    terminal->Keys({"r"});
    terminal->WaitFor("17:5   stream block");
    terminal->Keys({"s"});
    const std::string done = terminal->WaitFor("replaced 1");
    EXPECT_NE(done.find(" 16     puts(\"debug: starting\\n\");"), std::string::npos) << done;
    EXPECT_NE(done.find(" 17     printf(\"%d\\n\""), std::string::npos) << done;

    // Ctrl+T, for terminals that keep Ctrl+F7: All, back from the end.
    terminal->Keys({"C-End", "C-t"});
    terminal->WaitFor("Replace with");
    terminal->Keys({"M-r", "Enter"});
    terminal->WaitFor("r: Replace, a: All");
    terminal->Keys({"a"});
    terminal->WaitFor("replaced 1");
    std::string screen = terminal->WaitFor(" 17     puts(\"%d\\n\"");
    EXPECT_EQ(screen.find("printf"), std::string::npos) << screen;

    // Undo takes back one replace run at a time.
    terminal->Keys({"C-z"});
    screen = terminal->WaitFor(" 17     printf(");
    EXPECT_NE(screen.find(" 16     puts("), std::string::npos) << screen;
    terminal->Keys({"C-z"});
    terminal->WaitFor(" 16     printf(");
    terminal->WaitFor(" sample.c *", false);

    // Cancel leaves the text as it is; with case, "PRINTF" is nowhere.
    terminal->Keys({"C-Home", "C-t"});
    terminal->WaitFor("Replace with");
    // The dialog keeps the way of the last run: forward again.
    terminal->Keys({"M-r", "Enter"});
    terminal->WaitFor("r: Replace, a: All");
    terminal->Keys({"Escape"});
    terminal->WaitFor("replaced 0 (cancelled)");
    terminal->Keys({"C-t"});
    terminal->WaitFor("Replace with");
    terminal->Type("PRINTF");
    terminal->Keys({"M-c", "Enter"});
    terminal->WaitFor("not found: PRINTF");
}

}  // namespace
