// Bad input of every sort: one line on standard error, exit status 2,
// nothing on standard output and the file as it was.
#include <sys/stat.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/cli/quillet_edit_fixture.h"

namespace {

using namespace quillet::testing;

// One row of the table: a command line that must be refused, and what its message must say. The
// test body sets no expectation of its own per row, so a new kind of bad input needs only a new
// row, as long as it too ends in exit status 2 with one line of message and no output.
struct Case {
    const char *name;
    // The place holders exist because the file's path is known only once the fixture has written
    // it, after the table has been built.
    std::vector<std::string> arguments;  // "{file}" and "{folder}" are replaced
    // Compared as a plain substring, with no pattern syntax. Left empty it would match every
    // message, so each row needs a telling part.
    std::string mentions;                // a part of the message
    // Handed to Edit as the program's extra variables. The default lets rows that need none stop
    // after the message, since an aggregate may leave out trailing members.
    std::map<std::string, std::string> environment = {};
};

const std::string kText = "abc\nde\n";  // two lines

const Case kCases[] = {
    {"LinesFromZero", {"--kind", "1", "--lines", "0-1", "{file}"}, "malformed range"},
    {"LinesBackwards", {"--kind", "1", "--lines", "2-1", "{file}"}, "malformed range"},
    {"LinesNotNumbers", {"--kind", "1", "--lines", "a-b", "{file}"}, "malformed range"},
    {"LinesOpenEnded", {"--kind", "1", "--lines", "1-", "{file}"}, "malformed range"},
    {"ColumnBeyondAnInt", {"--kind", "1", "--stream", "1:1-1:2147483648", "{file}"},
     "column 2147483648 is past the end"},
    {"SetMarkerPastItsRoom", {"--set", "1.begin=aaaaaaaaaaaaaaaaaaaaaaaaa"},
     "1.begin: the marker is 25 bytes long; at most 24 fit"},
    {"SetMarkerEndingInHalfACharacter",
     {"--set", "1.end=aaaaaaaaaaaaaaaaaaaaaaa\xc3\xa9"}, "the marker is 25 bytes long"},
    {"TabSizeZero", {"--kind", "1", "--tab-size", "0", "{file}"}, "not a number of 1 or more"},
    {"TabSizeTooLarge", {"--kind", "1", "--tab-size", "65", "{file}"}, "at most 64"},
    {"StreamOnePlace", {"--kind", "1", "--stream", "1:1", "{file}"}, "malformed range"},
    {"StreamBackwards", {"--kind", "1", "--stream", "2:1-1:1", "{file}"},
     "the end is before the start"},
    {"StreamColumnPastLine", {"--kind", "1", "--stream", "1:1-1:5", "{file}"}, "column 5"},
    {"StreamLinePastEnd", {"--kind", "1", "--stream", "1:1-4:1", "{file}"}, "line 4"},
    {"StreamColumnZero", {"--kind", "1", "--stream", "1:0-1:2", "{file}"}, "malformed range"},
    {"ColumnLinePastEnd", {"--kind", "1", "--column", "1:1-3:2", "{file}"}, "line 3"},
    {"ColumnPastTheLongestLine", {"--kind", "2", "--column", "1:1-2:2147483600", "{file}"},
     "column 2147483600 is past the longest line a text may hold"},
    {"ColumnNoColumnWide", {"--kind", "1", "--column", "1:4-2:4", "{file}"},
     "--column: the block takes no column (the end column 4 is exclusive)"},
    {"KindZero", {"--kind", "0", "{file}"}, "not a number of 1 or more"},
    {"KindFive", {"--kind", "5", "{file}"},
     "--kind 5: there is no item 5 (the menu's items are 1 to 4)"},
    {"KindWord", {"--kind", "one", "{file}"}, "--kind"},
    {"KindWithoutValue", {"{file}", "--kind"}, "--kind needs a value"},
    {"UnknownOption", {"--kind", "1", "--bogus", "{file}"}, "unknown option '--bogus'"},
    {"MissingFile", {}, "missing FILE"},
    {"EditorWithTwoFiles", {"{file}", "{file}"}, "one FILE at a time"},
    {"LastLineBeforeFirst", {"--kind", "1", "--lines", "$-1", "{file}"}, "malformed range"},
    {"SedRangeOpenEnded", {"--kind", "1", "--lines", "1,", "{file}"}, "malformed range"},
    {"LineBeyondAnyCount", {"--kind", "1", "--lines", "99999999999999999999", "{file}"},
     "at most 9223372036854775807"},
    {"LinesFormsListed", {"--kind", "1", "--lines", "x", "{file}"},
     "A, A-B with A <= B, A-$, A,B, A,$, A,+N, FIRST~STEP, $ for the last line, "
     "/RE/ or /RE/I alone or at either end of a range, or 0,/RE/"},
    {"LineZeroAlone", {"--kind", "1", "--lines", "0", "{file}"}, "malformed range"},
    {"StepZeroFromLineZeroAlone", {"--kind", "1", "--lines", "0~0", "{file}"}, "malformed range"},
    {"LineZeroToALine", {"--kind", "1", "--lines", "0,2", "{file}"}, "malformed range"},
    {"FollowingWithoutCount", {"--kind", "1", "--lines", "1,+", "{file}"}, "malformed range"},
    {"StepWithoutStep", {"--kind", "1", "--lines", "1~", "{file}"}, "malformed range"},
    {"PatternUnclosed", {"--kind", "1", "--lines", "/a", "{file}"}, "malformed range"},
    {"PatternEmpty", {"--kind", "1", "--lines", "//", "{file}"}, "malformed range"},
    {"PatternAfterADash", {"--kind", "1", "--lines", "1-/a/", "{file}"}, "malformed range"},
    {"PatternNotCompiling", {"--kind", "1", "--lines", "/a(/", "{file}"}, "--lines /a(/: "},
    {"PatternWithTrailingText", {"--kind", "1", "--lines", "/a/x", "{file}"}, "malformed range"},
    {"FileThatIsNot", {"--kind", "1", "{folder}/absent"}, "absent: No such file"},
    {"FolderAsFile", {"--kind", "1", "{folder}"}, "Is a directory"},
    {"BlockWithoutKind", {"--lines", "1", "{file}"}, "--lines needs --kind"},
    {"InPlaceWithoutKind", {"-i", "{file}"}, "-i needs --kind"},
    {"InPlaceOnStandardInput", {"--kind", "1", "-i", "-"}, "standard input"},
    {"InPlaceWithoutFile", {"--kind", "1", "-i"}, "standard input"},
    {"InPlaceOnStandardInputAmongFiles", {"--kind", "1", "-i", "{file}", "-"}, "standard input"},
    {"BackupIntoAnotherFolder", {"--kind", "1", "-i../x", "{file}"}, "may not hold '/'"},
    {"BackupSuffixLongFormIntoAFolder", {"--kind", "1", "--in-place=/x", "{file}"},
     "may not hold '/'"},
    {"SeparateWithoutKind", {"-s", "{file}"}, "-s needs --kind"},
    {"TwoBlocks", {"--kind", "1", "--lines", "1", "--stream", "1:1-1:2", "{file}"}, "only one of"},
    {"ListWithKind", {"--list", "--kind", "1"}, "separately"},
    {"ListWithFile", {"--list", "{file}"}, "unexpected FILE"},
    {"SetWithoutField", {"--set", "1=x"}, "want N.begin=TEXT"},
    {"SetUnknownField", {"--set", "1.middle=x"}, "begin or end"},
    {"SetKindFive", {"--configure", "--set", "5.begin=x"},
     "--set 5.begin: there is no item 5 (the dialog's items are 1 to 4)"},
    {"SetWithoutConfigure", {"--set", "1.begin=x", "--kind", "1", "{file}"},
     "--set saves markers, so it goes with --configure"},
    {"SetBeginWithALineBreak", {"--configure", "--set", "1.begin=a\nb"},
     "--set 1.begin: a marker may not hold a line break"},
    {"SetEndWithACarriageReturn", {"--configure", "--set", "2.end=\r"},
     "--set 2.end: a marker may not hold a line break"},
    {"TabSizeBeyondAnyCount", {"--kind", "1", "--tab-size", "99999999999999999999", "{file}"},
     "--tab-size: 99999999999999999999 is too large (at most 64)"},
    {"KindBeyondAnyCount", {"--kind", "99999999999999999999", "{file}"},
     "is too large (at most 2147483647)"},
    {"EmptyFileName", {"--kind", "1", "-i", ""}, "FILE '' is an empty name"},
    {"EmptyFileNameAmongOthers", {"--kind", "1", "{file}", ""}, "FILE '' is an empty name"},
    {"OptionValueNotWanted", {"--list=yes"}, "--list takes no value"},
    {"AbbreviationValueNotWanted", {"--lis=yes"}, "--list takes no value"},
    {"AbbreviationNeedsAValue", {"{file}", "--ki"}, "--kind needs a value"},
    {"AbbreviationAmbiguous", {"--co", "{file}"},
     "option '--co' is ambiguous: --configure, --column"},
    {"UnknownShortOption", {"-x", "{file}"}, "unknown option '-x'"},
    {"UnknownShortOptionInACluster", {"--kind", "1", "-sx", "{file}"}, "unknown option '-x'"},
    {"KindEmpty", {"--kind", "", "{file}"}, "--kind wants an item's number, its begin marker"},
    {"NoTerminalForTheEditor", {"{file}"}, "not a terminal"},
    {"NoTerminalForTheDialog", {"--configure"}, "--configure needs a terminal"},
    {"PluginFileMissing", {"--plugin", "{folder}/none.so", "--kind", "1", "{file}"}, "none.so"},
    {"PluginWithoutEntryPoints", {"--plugin", PARTIAL_PLUGIN_PATH, "--kind", "1", "{file}"},
     "has no entry point GetPluginInfo"},
    {"PluginFromEnvironmentMissing", {"--kind", "1", "{file}"}, "elsewhere.so",
     {{"QUILLET_PLUGIN", "/nonexistent/elsewhere.so"}}},
};

// Takes the text by value, because it edits its own copy and returns it. An argument without a
// place holder comes back unchanged.
std::string Substitute(std::string text, const std::string &file, const std::string &folder) {
    for (const auto &[key, value] : {std::pair{"{file}", file}, std::pair{"{folder}", folder}}) {
        // Each search starts again at the front, so repeated place holders are all replaced. It
        // also means a path must not contain its own place holder, or the loop would not end.
        for (size_t at; (at = text.find(key)) != std::string::npos;) {
            // The key is deduced as a plain C string, so its length is taken through a temporary
            // std::string.
            text.replace(at, std::string(key).size(), value);
        }
    }
    return text;
}

// Named in test output by its name rather than its bytes.
void PrintTo(const Case &c, std::ostream *out) { *out << c.name; }

// WithParamInterface adds only GetParam to the fixture. TestWithParam would bring in a second
// testing::Test beside the one QuilletEdit already has.
class BadInput : public QuilletEdit, public ::testing::WithParamInterface<Case> {};

TEST_P(BadInput, OneLineOnStandardErrorExitTwoFileUntouched) {
    const Case &c = GetParam();
    const std::string file = folder.Write("text", kText);
    // Under the common umask of 022 a newly created file gets 0644, so a file recreated with
    // default permissions would show up in the mode comparison below.
    chmod(file.c_str(), 0640);
    struct stat before{};
    stat(file.c_str(), &before);

    std::vector<std::string> arguments;
    for (const std::string &argument : c.arguments) {
        arguments.push_back(Substitute(argument, file, folder.path().string()));
    }
    // The second argument is standard input, left empty here.
    const ProgramResult result = Edit(arguments, {}, c.environment);

    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.out, "");
    // This has to stop the test. For an empty message, size() - 1 wraps round to npos, which is
    // also what find returns, so the next check would pass.
    ASSERT_FALSE(result.err.empty());
    // The first line break must be the last byte, which proves both that the line is ended and
    // that no second one follows. For "ab\n" both sides are 2.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(result.err.rfind("quillet-edit: ", 0), 0u) << result.err;
    EXPECT_NE(result.err.find(c.mentions), std::string::npos) << result.err;

    struct stat after{};
    stat(file.c_str(), &after);
    EXPECT_EQ(ReadBytes(file), kText);
    EXPECT_EQ(after.st_mode, before.st_mode);
    // Equal bytes alone would not show a file that was replaced by an identical copy. A new file
    // renamed over the old one has another inode number.
    EXPECT_EQ(after.st_ino, before.st_ino);
}

// The row's name becomes the end of the test's name, as in
// Table/BadInput.OneLineOnStandardErrorExitTwoFileUntouched/KindZero. GoogleTest therefore needs
// names that are unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, BadInput, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// On Linux /dev/full opens normally but fails each write as if the disk were full. The output is
// only 11 bytes, so if it is buffered the error appears no earlier than the final flush, and that
// result has to be checked too.
TEST_F(QuilletEdit, FailingToWriteStandardOutputIsAnError) {
    const std::string file = folder.Write("text", kText);
    // A shell is needed for the redirection. The words after the script become $0 and $1, quoted
    // so that spaces in paths survive, and exec makes the exit status the editor's own.
    const ProgramResult result =
        RunProgram({"sh", "-c", "exec \"$0\" --kind 1 \"$1\" >/dev/full", QUILLET_EDIT_PATH, file},
                   {}, {{"QUILLET_REGISTRY", registry()}, {"QUILLET_PLUGIN", ""}});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.err.find("cannot write standard output"), std::string::npos) << result.err;
}

}  // namespace
