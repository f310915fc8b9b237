// The status line tells the file's shape: its line endings (LF, CRLF or
// both), a byte order mark, a last line with no line break, and how far the
// view is scrolled sideways; a file holding NUL bytes opens with a warning
// and is saved back byte for byte. A long message keeps its start.
#include <string>

#include "tests/tui/terminal_editor_fixture.h"

namespace {

using namespace quillet::testing;

TEST_F(TerminalEditor, TheStatusLineTellsTheFilesShape) {
    const struct {
        const char *bytes;
        const char *shown;
        const char *absent;
    } kCases[] = {
        {"one\ntwo\n", "2 lines   LF", "final"},
        {"one\r\ntwo\r\n", "2 lines   CRLF", "final"},
        {"one\r\ntwo\nthree\r\n", "3 lines   LF+CRLF", "final"},
        {"one\ntwo", "2 lines   LF   no final newline", "BOM"},
        {"\xef\xbb\xbfone\r\n", "1 line   CRLF   BOM", "final"},
        {"\xef\xbb\xbfone", "1 line   LF   BOM   no final newline", "CRLF"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.shown);
        folder.Write("sample.c", c.bytes);
        Open();
        const std::string status = StatusLine(terminal->WaitFor(c.shown));
        EXPECT_EQ(status.find(c.absent), std::string::npos) << status;
    }
}

TEST_F(TerminalEditor, AFileWithNulBytesIsSaidToLookBinaryAndSavedByteForByte) {
    const std::string bytes("\x7f" "ELF\0\0\x01\x02\nbinary\r\n\0tail", 21);
    folder.Write("sample.c", bytes);
    Open();
    terminal->WaitFor("the file looks binary (it holds NUL bytes)");
    terminal->Keys({"End"});
    terminal->Type("x");
    terminal->Keys({"BSpace", "F2"});
    terminal->WaitFor("saved");
    EXPECT_EQ(ReadBytes(file), bytes);
}

TEST_F(TerminalEditor, AViewScrolledSidewaysIsMarked) {
    folder.Write("sample.c", std::string(300, 'x') + "\nshort\n");
    Open();
    std::string status = StatusLine(terminal->WaitFor("2 lines"));
    EXPECT_EQ(status.find("from column"), std::string::npos) << status;
    terminal->Keys({"End"});
    status = StatusLine(terminal->WaitFor("from column"));
    EXPECT_NE(status.find(" 1:301 "), std::string::npos) << status;
    terminal->Keys({"Home"});
    terminal->WaitFor("from column", false);
}

TEST_F(TerminalEditor, ALongMessageKeepsItsStart) {
    OpenSample();
    terminal->Keys({"M-F8"});
    terminal->WaitFor("Go to");
    const std::string answer(90, 'q');
    terminal->Type(answer);
    terminal->Keys({"Enter"});
    const std::string screen = terminal->WaitFor("not a line: 'qqqq");
    const std::string bottom = screen.substr(screen.rfind("not a line"));
    EXPECT_NE(bottom.find("..."), std::string::npos) << bottom;
    EXPECT_EQ(bottom.find("from 1)"), std::string::npos) << bottom;
}

}  // namespace
