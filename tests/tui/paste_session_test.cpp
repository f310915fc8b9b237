// A paste from the terminal arrives as it was copied: no indent added,
// tabs kept, one undo step, a long line whole, and keys typed after it
// after it.
#include <string>

#include "tests/tui/terminal_editor_fixture.h"

namespace {

using namespace quillet::testing;

class PastingEditor : public TerminalEditor {
protected:
    void OpenNew() {
        fresh = (folder.path() / "pasted.txt").string();
        Open("'" + fresh + "'");
        terminal->WaitFor("new file");
    }
    void SaveAndWait() {
        terminal->Keys({"F2"});
        terminal->WaitFor("saved");
    }
    std::string fresh;
};

TEST_F(PastingEditor, AnIndentedBlockArrivesAsPastedAndGoesInOneUndoStep) {
    const std::string block = "def f():\n    if x:\n        y\n    z\n\tw\n";
    OpenNew();
    terminal->Type("  ");
    terminal->Paste(block);
    terminal->WaitFor(" 6:1 ");
    SaveAndWait();
    EXPECT_EQ(ReadBytes(fresh), "  " + block);
    terminal->Keys({"C-z"});
    terminal->WaitFor("  2 ", false);
    terminal->Keys({"F2"});
    terminal->WaitFor("saved");
    EXPECT_EQ(ReadBytes(fresh), "  \n");
}

TEST_F(PastingEditor, APasteReplacesTheMarkedBlockAndALongLineArrivesWhole) {
    OpenNew();
    terminal->Type("keep drop");
    terminal->Keys({"S-Left", "S-Left", "S-Left", "S-Left"});
    terminal->WaitFor("stream block");
    std::string line;
    for (int i = 0; line.size() < 20000; ++i) line += std::to_string(i) + " ";
    terminal->Paste(line + "end");
    // Typed on the paste's heels, a key keeps its place after it.
    terminal->Type("!");
    terminal->WaitFor("1:" + std::to_string(5 + line.size() + 4 + 1));
    SaveAndWait();
    EXPECT_EQ(ReadBytes(fresh), "keep " + line + "end!\n");
}

}  // namespace
