// The terminal editor over UTF-8 text, tabs, wide characters and a byte
// order mark: blocks marked with the keys, commented through the plug-in's
// menu, saved, and the file compared with what was worked out by hand. Also
// what follows a command: the block is dropped, the cursor stays.
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/column_reference.h"
#include "tests/tui/terminal_editor_fixture.h"

namespace {

using namespace quillet::testing;

struct Case {
    const char *name;
    std::string text;
    std::vector<std::string> keys;  // marking the block
    int kind;                       // 1 to 4, the row of the plug-in's menu
    std::string shown;              // a line of the screen afterwards
    std::string expected;           // the file after saving
};

const std::string kAccents = "h\xc3\xa9llo\n\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\n";
const std::string kTabs = "int\tx = 1;\n\tif (x) {\n\t\treturn;\n";
const std::string kMark = "\xef\xbb\xbf";

const Case kCases[] = {
    {"StreamOverWideCharacters", kAccents, {"Down", "S-Right", "S-Right"}, 2,
     "  2 /*\xe6\x97\xa5\xe6\x9c\xac*/\xe8\xaa\x9e",
     "h\xc3\xa9llo\n/*\xe6\x97\xa5\xe6\x9c\xac*/\xe8\xaa\x9e\n"},
    // Screen columns 2 to 4: é l l, and below them 日 (columns 1 and 2, in the
    // block whole) and 本.
    {"ColumnOverAccentsAndWideCharacters", kAccents,
     {"Right", "M-S-Right", "M-S-Right", "M-S-Right", "M-S-Down"}, 2,
     "  2 /*\xe6\x97\xa5\xe6\x9c\xac*/\xe8\xaa\x9e",
     "h/*\xc3\xa9ll*/o\n/*\xe6\x97\xa5\xe6\x9c\xac*/\xe8\xaa\x9e\n"},
    // Column 9 on every line: x, i, and the second tab (which covers 9 to 16).
    {"ColumnOverTabs", kTabs, {"Right", "Right", "Right", "Right", "M-S-Right", "M-S-Down", "M-S-Down"},
     1, "  3         //      return;", "int\t//x = 1;\n\t//if (x) {\n\t//\treturn;\n"},
    {"ByteOrderMarkStaysFirst", kMark + "one\ntwo\n", {"S-Down"}, 1, "  1 //one",
     kMark + "//one\ntwo\n"},
    // Marked by screen cells: the corner stays in column 4 across the tab,
    // which the block takes whole.
    {"ColumnMarkedAcrossATab", "abcdefghij\n\tx\nabcdefghij\n",
     {"Right", "Right", "Right", "C-b", "Down", "Right", "Right", "Down"}, 2,
     "  3 abc/*de*/fghij", "abc/*de*/fghij\n/*\t*/x\nabc/*de*/fghij\n"},
    // Right from the second cell of 日 goes one cell on, to the first of 本.
    {"ColumnMarkedThroughAWideCharacter", "abcdef\n\xe6\x97\xa5\xe6\x9c\xac\nabcdef\n",
     {"Right", "C-b", "Down", "Right", "Right", "Down"}, 2, "  3 a/*bc*/def",
     "a/*bc*/def\n/*\xe6\x97\xa5\xe6\x9c\xac*/\na/*bc*/def\n"},
    {"ColumnPastEveryLine", "abcdef\nabcdef\n",
     {"End", "Left", "M-S-Right", "M-S-Right", "M-S-Right", "M-S-Down"}, 2, "  2 abcde/*f  */",
     "abcde/*f  */\nabcde/*f  */\n"},
    {"InvalidBytesCountOneEach", "a\xff\xfe" "b\n", {"Right", "S-Right", "S-Right"}, 2,
     "  1 a/*??*/b", "a/*\xff\xfe*/b\n"},
};

void PrintTo(const Case &c, std::ostream *out) { *out << c.name; }

class CharacterSession : public TerminalEditor, public ::testing::WithParamInterface<Case> {};

TEST_P(CharacterSession, CommentsBetweenCharacters) {
    const Case &c = GetParam();
    const std::string path = folder.Write("text.txt", c.text);
    Open("'" + path + "'");
    terminal->WaitFor("F11 Plug-in");
    terminal->Keys(c.keys);
    OpenKindMenu();
    std::vector<std::string> choose(static_cast<size_t>(c.kind - 1), "Down");
    choose.push_back("Enter");
    terminal->Keys(choose);
    terminal->WaitFor(c.shown);
    terminal->Keys({"C-s"});
    terminal->WaitFor("saved");
    const std::string saved = ReadBytes(path);
    EXPECT_EQ(saved, c.expected);
    if (IconvFindsValidUtf8(c.text)) {
        EXPECT_TRUE(IconvFindsValidUtf8(saved)) << saved;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CharacterSession, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Which cells of a screen row are in reverse video ('#') and which not
// ('.'), read from tmux's escape sequences; the row must be ASCII.
std::string MarkedCells(const std::string &screen, int row) {
    std::istringstream lines(screen);
    std::string line;
    for (int i = 0; i <= row; ++i) std::getline(lines, line);
    std::string cells;
    bool reverse = false;
    for (size_t at = 0; at < line.size(); ++at) {
        if (line[at] == '\x1b' && at + 1 < line.size() && line[at + 1] == '[') {
            const size_t end = line.find('m', at);
            const std::string codes = line.substr(at + 2, end - at - 2);
            std::istringstream parts(codes);
            for (std::string code; std::getline(parts, code, ';');) {
                if (code.empty() || code == "0" || code == "27") reverse = false;
                if (code == "7") reverse = true;
            }
            at = end;
            continue;
        }
        cells += reverse ? '#' : '.';
    }
    return cells;
}

TEST_F(TerminalEditor, AColumnBlockIsShownAsThePlugInGetsIt) {
    const std::string path = folder.Write("text.txt", kTabs);
    Open("'" + path + "'");
    terminal->WaitFor("F11 Plug-in");
    // From column 9 of line 1 to column 11 of line 3: cells 9 and 10 on
    // lines 1 and 2; on line 3 the tab that covers them, whole.
    terminal->Keys({"Right", "Right", "Right", "Right", "M-S-Right", "M-S-Right", "M-S-Down",
                    "M-S-Down"});
    terminal->WaitFor("3:2 (screen column 9)   column block");
    const std::string screen = terminal->ScreenWithAttributes();
    // The gutter takes 4 cells: text column 9 is screen cell 12 (from 0).
    const std::string marked[] = {std::string(12, '.') + "##..",
                                  std::string(12, '.') + "##..",
                                  std::string(12, '.') + "########."};
    for (int row = 1; row <= 3; ++row) {
        const std::string &expected = marked[row - 1];
        EXPECT_EQ(MarkedCells(screen, row).substr(0, expected.size()), expected)
            << "row " << row << "\n" << screen;
    }
}

TEST_F(TerminalEditor, ColumnMarkingMovesByScreenColumns) {
    const std::string path = folder.Write("text.txt", "abcdefghij\n\tx\n\xe6\x97\xa5\xe6\x9c\xac\n");
    Open("'" + path + "'");
    terminal->WaitFor("F11 Plug-in");
    // The gutter takes 4 cells: text column 4 is screen cell 7 (from 0).
    terminal->Keys({"Right", "Right", "Right", "C-b", "Down"});
    terminal->WaitFor(" 2:1 ");
    EXPECT_EQ(terminal->PaneValue("#{cursor_x}"), "7") << "inside the tab";
    terminal->Keys({"Down"});
    terminal->WaitFor(" 3:2 ");
    EXPECT_EQ(terminal->PaneValue("#{cursor_x}"), "7") << "on the second cell of a wide character";
    terminal->Keys({"Up", "Up", "Right", "Right", "Right", "Right", "Right", "Right", "Right",
                    "Right"});
    terminal->WaitFor(" 1:12 ");
    EXPECT_EQ(terminal->PaneValue("#{cursor_x}"), "15") << "past the line's end";
    terminal->Keys({"Down"});
    terminal->WaitFor(" 2:5 ");
    EXPECT_EQ(terminal->PaneValue("#{cursor_x}"), "15") << "past the end of a shorter line";
}

// Marked with Alt+Shift+arrows over lines 17 to 21 of stdio.h, columns 5 to
// 8: line 20 has a tab under all four, and is commented like the others.
TEST_F(TerminalEditor, AColumnBlockOverAHeaderCommentsEveryLine) {
    const std::string header = ReadBytes("/usr/include/stdio.h");
    if (header.empty()) GTEST_SKIP() << "/usr/include/stdio.h is not installed";
    const std::string path = folder.Write("stdio.h", header);
    Open("'" + path + "'");
    terminal->WaitFor("F11 Plug-in");
    terminal->Keys({"C-g"});
    terminal->WaitFor("Go to");
    terminal->Type("17:5");
    terminal->Keys({"Enter"});
    terminal->WaitFor(" 17:5 ");
    terminal->Keys({"M-S-Down", "M-S-Down", "M-S-Down", "M-S-Down", "M-S-Right", "M-S-Right",
                    "M-S-Right", "M-S-Right"});
    terminal->WaitFor("column block");
    OpenKindMenu();
    terminal->Keys({"Down", "Enter"});
    terminal->WaitFor("*/", true);
    terminal->Keys({"C-s"});
    terminal->WaitFor("saved");
    EXPECT_EQ(ReadBytes(path), CommentColumns(header, {16, 20, 4, 8, 8, "/*", "*/"}));
}

// Tab stops of odd sizes: the same keys mark the same screen columns, and
// the block takes the tabs under its edges whole.
TEST_F(TerminalEditor, AColumnBlockFollowsTheTabSize) {
    const std::string text = "a\tbc\tdef\n\t\tx\nabcdefghij\n";
    for (const int tabSize : {3, 5}) {
        const std::string path = folder.Write("tabs.txt", text);
        Open("--tab-size " + std::to_string(tabSize) + " '" + path + "'");
        terminal->WaitFor("F11 Plug-in");
        // From screen column 2 (the first tab) four columns right, two lines down.
        terminal->Keys({"Right", "C-b", "Right", "Right", "Right", "Right", "Down", "Down"});
        terminal->WaitFor("column block");
        OpenKindMenu();
        terminal->Keys({"Down", "Enter"});
        terminal->WaitFor("*/");
        terminal->Keys({"C-s"});
        terminal->WaitFor("saved");
        EXPECT_EQ(ReadBytes(path), CommentColumns(text, {0, 2, 1, 5, tabSize, "/*", "*/"}))
            << "tab size " << tabSize;
    }
}

// A line that runs on past the right edge gets a mark in the last cell of
// its row, whatever the character under it: here a wide one that ends
// exactly at the edge (100 columns) and one cut by it (101).
TEST_F(TerminalEditor, TheRightEdgeMarkStaysOnItsRow) {
    std::string wide;
    for (int i = 0; i < 60; ++i) wide += "\xe6\x97\xa5";
    const std::string path = folder.Write("text.txt", wide + "end\nsecond\n");
    Open("'" + path + "'");
    terminal->WaitFor("F11 Plug-in");
    for (const int width : {100, 101}) {
        terminal->Resize(width, 30);
        const std::string screen = terminal->WaitFor(width == 100 ? "\xe6\x97\xa5 \xc2\xbb\n"
                                                                  : "\xe6\x97\xa5\xc2\xbb\n");
        EXPECT_NE(screen.find("\n  2 second"), std::string::npos) << width << "\n" << screen;
    }
}

TEST_F(TerminalEditor, TheNextKeyAfterACommandEditsAtTheCursor) {
    for (const std::string key : {"x", "Tab", "Enter"}) {
        const std::string path = folder.Write("text.txt", "a\nb\n");
        Open("'" + path + "'");
        terminal->WaitFor("F11 Plug-in");
        terminal->Keys({"S-Down"});
        OpenKindMenu();
        terminal->Keys({"Enter"});
        terminal->WaitFor("  1 //a");
        // The block is gone; the cursor stayed at the start of line 2.
        terminal->WaitFor(" 2:1   no block");
        if (key == "x") {
            terminal->Type("x");
        } else {
            terminal->Keys({key});
        }
        terminal->Keys({"C-s"});
        terminal->WaitFor("saved");
        const std::string expected = key == "x"     ? "//a\nxb\n"
                                     : key == "Tab" ? "//a\n\tb\n"
                                                    : "//a\n\nb\n";
        EXPECT_EQ(ReadBytes(path), expected) << key;
    }
}

TEST_F(TerminalEditor, ACommandWithNoBlockSaysSo) {
    OpenSample();
    OpenKindMenu();
    terminal->Keys({"Enter"});
    terminal->WaitFor("no block is marked");
    EXPECT_EQ(ReadBytes(file), ReadBytes(QUILLET_SAMPLE_PATH));
}

TEST_F(TerminalEditor, ANewFileEndsInALineBreak) {
    const std::string path = (folder.path() / "new.txt").string();
    Open("'" + path + "'");
    terminal->WaitFor("new file");
    terminal->Type("hi");
    terminal->Keys({"C-s"});
    terminal->WaitFor("saved");
    EXPECT_EQ(ReadBytes(path), "hi\n");
}

TEST_F(TerminalEditor, AnUnknownTerminalTypeIsNamedAndLeaksNothing) {
    const std::string path = folder.Write("text.txt", "a\n");
    terminal.emplace("env TERM=no-such-terminal QUILLET_REGISTRY='" + registry() +
                         "' QUILLET_PLUGIN= '" QUILLET_EDIT_PATH "' '" + path +
                         "'; echo \"quillet-edit exited with $?\"; sleep 600",
                     100, 30);
    const std::string screen = terminal->WaitFor("quillet-edit exited with 2");
    EXPECT_NE(screen.find("unknown terminal type 'no-such-terminal' (TERM)"), std::string::npos)
        << screen;
    EXPECT_EQ(screen.find("LeakSanitizer"), std::string::npos) << screen;
}

}  // namespace
