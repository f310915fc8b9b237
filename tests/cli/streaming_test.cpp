// The command line as a stream: a file cut short while it is printed to a
// reader that does not keep up, and input that lies past what one line can
// hold once its markers are in.
#include <algorithm>
#include <string>

#include "tests/cli/quillet_edit_fixture.h"

namespace {

using namespace quillet::testing;

// The output blocks on a full pipe until the file has been cut: the end is
// one line saying the file changed, never a signal.
TEST_F(QuilletEdit, AFileCutShortWhilePrintedIsSaidToHaveChanged) {
    std::string text;
    for (int i = 0; i < 400000; ++i) text += "int value = compute(value, 42); // x\n";
    const std::string file = folder.Write("cut.c", text);
    const std::string script =
        "\"$0\" --kind 1 \"$1\" 2>\"$1.err\" | { sleep 0.5; truncate -s 100 \"$1\"; cat >/dev/null; };"
        " echo \"${PIPESTATUS[0]}\"";
    const ProgramResult result = RunProgram(
        {"bash", "-c", script, QUILLET_EDIT_PATH, file},
        {}, {{"QUILLET_REGISTRY", registry()}, {"QUILLET_PLUGIN", ""}});
    EXPECT_EQ(result.out, "2\n");
    EXPECT_EQ(ReadBytes(file + ".err"), "quillet-edit: " + file + " changed while it was read\n");
}

// Standard input redirected from a file is read from where it stands, as
// sed reads it: here after a first line another program took.
TEST_F(QuilletEdit, StandardInputFromAFileIsReadFromWhereItStands) {
    const std::string file = folder.Write("in.txt", "taken\nkept\nlast\n");
    const ProgramResult result = RunProgram(
        {"bash", "-c", "{ read -r line; \"$0\" --kind 1 --lines 1; } < \"$1\"", QUILLET_EDIT_PATH, file},
        {}, {{"QUILLET_REGISTRY", registry()}, {"QUILLET_PLUGIN", ""}});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, "//kept\nlast\n");
}

// Lines of several texts joined, as sed joins them, count on across files:
// a range that spans two files is one block.
TEST_F(QuilletEdit, ARangeAcrossTwoFilesIsOneBlock) {
    const std::string first = folder.Write("one", "a\nb");
    const std::string second = folder.Write("two", "c\nd\n");
    const ProgramResult result = Edit({"--kind", "2", "--lines", "2-3", first, second});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, "a\n/*b\nc*/\nd\n");
}

// Lines counted over many read buffers, with line breaks at every offset
// of a word: "$" is the last line, whatever the lengths before it.
TEST_F(QuilletEdit, TheLastLineOfAManyBufferFileIsFound) {
    std::string text;
    for (int i = 0; i < 200000; ++i) text += std::string(static_cast<size_t>(i % 11), 'x') + "\n";
    const std::string file = folder.Write("lines.txt", text);
    for (const bool finalBreak : {true, false}) {
        if (!finalBreak) folder.Write("lines.txt", text + "end");
        const ProgramResult result = Edit({"--kind", "1", "--lines", "$", file});
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        const size_t lastStart = text.rfind('\n', text.size() - 2) + 1;
        const std::string expected =
            finalBreak ? text.substr(0, lastStart) + "//" + text.substr(lastStart) : text + "//end";
        EXPECT_EQ(result.out, expected) << finalBreak;
    }
}

// Texts of many output buffers and counting threads, CRLF lines and a
// file without a final line break among them: the bytes sed writes.
TEST_F(QuilletEdit, ALargeTextIsWrittenAsSedWritesIt) {
    std::string crlf;
    std::string lf;
    for (int i = 0; crlf.size() < (size_t{6} << 20); ++i) {
        crlf += "    total += table[" + std::to_string(i) + "];\r\n";
        lf += std::string(static_cast<size_t>(i % 97), 'x') + "\n";
    }
    crlf += "no break";
    const std::string first = folder.Write("first.c", crlf);
    const std::string second = folder.Write("second.c", lf);
    const ProgramResult edited = Edit({"--kind", "1", "--lines", "1-$", first, second});
    EXPECT_EQ(edited.exitStatus, 0) << edited.err;
    const ProgramResult sed = RunProgram({"sed", "s|^|//|", first, second}, {}, {{"LC_ALL", "C"}});
    ASSERT_EQ(sed.exitStatus, 0) << sed.err;
    EXPECT_TRUE(edited.out == sed.out) << edited.out.size() << " bytes against " << sed.out.size();
}

// A write that fails once the writer thread has the output: one line with
// its cause, exit status 2.
TEST_F(QuilletEdit, ALargeOutputToAFullDeviceIsAnError) {
    std::string text;
    while (text.size() < (size_t{3} << 20)) text += "int value = compute(value, 42);\n";
    const std::string file = folder.Write("text.c", text);
    const ProgramResult result =
        RunProgram({"sh", "-c", "exec \"$0\" --kind 1 \"$1\" >/dev/full", QUILLET_EDIT_PATH, file},
                   {}, {{"QUILLET_REGISTRY", registry()}, {"QUILLET_PLUGIN", ""}});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.err, "quillet-edit: cannot write standard output: No space left on device\n");
}

}  // namespace
