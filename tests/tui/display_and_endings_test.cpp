// What the editor shows for bytes that are not plain text, and what it
// writes back for files with other line endings.
#include <string>

#include "tests/tui/terminal_editor_fixture.h"

namespace {

using namespace quillet::testing;

TEST_F(TerminalEditor, ShowsTabsControlBytesAndUtf8AndMovesOverWholeCharacters) {
    const std::string odd = folder.Write("odd.txt",
                                         "a\tb\x01"
                                         "c\xff"
                                         "d\xc3\xa9"
                                         "e\n");
    Open("'" + odd + "'");
    terminal->WaitFor(
        "  1 a       b^Ac?d\xc3\xa9"
        "e");
    // End stands after the 9 characters (10 bytes); Left steps back over e,
    // then over é. The status line counts characters, and screen cells where
    // they differ (the tab takes 7, ^A 2).
    terminal->Keys({"End"});
    terminal->WaitFor("1:10 (screen column 17)");
    terminal->Keys({"Left", "Left"});
    terminal->WaitFor("1:8 (screen column 15)");
}

TEST_F(TerminalEditor, SavingKeepsEachLinesEnding) {
    const std::string text = "one\r\ntwo\r\nthree\nfour";
    const std::string mixed = folder.Write("mixed.txt", text);
    Open("'" + mixed + "'");
    terminal->WaitFor("  4 four");
    terminal->Keys({"Down", "End", "Enter"});
    terminal->Type("new");
    terminal->WaitFor("  3 new");
    terminal->Keys({"C-s"});
    terminal->WaitFor("saved");
    // The split line's first part takes the text's usual ending, CRLF.
    EXPECT_EQ(ReadBytes(mixed), "one\r\ntwo\r\nnew\r\nthree\nfour");
}

TEST_F(TerminalEditor, DeletingAMarkedBlockJoinsItsLines) {
    const std::string lines = folder.Write("lines.txt", "alpha\nbravo\ncharlie\n");
    Open("'" + lines + "'");
    terminal->WaitFor("  3 charlie");
    terminal->Keys({"Right", "Right", "S-Down", "S-Right", "Delete"});
    // From "al|pha" to "bra|vo".
    const std::string screen = terminal->WaitFor("  1 alvo");
    EXPECT_NE(screen.find("  2 charlie"), std::string::npos) << screen;
    terminal->Keys({"C-z"});
    terminal->WaitFor("  2 bravo");
}

}  // namespace
