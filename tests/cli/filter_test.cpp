// quillet-edit as a filter for other editors: vim in ex mode sends a range
// of lines through it and puts back what it prints, the way an editor's
// "filter the region through a command" does. vim is needed: without it
// these tests fail.
#include <string>
#include <vector>

#include "tests/cli/quillet_edit_fixture.h"

namespace {

using namespace quillet::testing;

struct Filter {
    const char *name;
    std::string range;    // vim's lines to filter
    std::string command;  // quillet-edit's options
    std::string expected;
};

const std::string kText = "int a;\nint b;\nint c;\nint d;\n";

const Filter kFilters[] = {
    {"LinesOfTheRegionOnly", "2,3", "--kind 1", "int a;\n//int b;\n//int c;\nint d;\n"},
    {"PairedAroundTheRegion", "2,3", "--kind 2", "int a;\n/*int b;\nint c;*/\nint d;\n"},
    // vim reads '#' as the other file's name: "\#" keeps it.
    {"ByMarker", "1", "--kind '\\#'", "#int a;\nint b;\nint c;\nint d;\n"},
    {"AddressInsideTheRegion", "2,4", "--kind 1 --lines '/c/,$'",
     "int a;\nint b;\n//int c;\n//int d;\n"},
    {"WholeFile", "1,$", "--kind 4", "<!--int a;\nint b;\nint c;\nint d;-->\n"},
};

void PrintTo(const Filter &f, std::ostream *out) { *out << f.name; }

class VimFilter : public QuilletEdit, public ::testing::WithParamInterface<Filter> {};

TEST_P(VimFilter, PutsBackTheRegionCommented) {
    const Filter &f = GetParam();
    const std::string file = folder.Write("main.c", kText);
    // ex mode, no vimrc, no viminfo; the filter runs through /bin/sh.
    const std::string filter = f.range + "!'" QUILLET_EDIT_PATH "' " + f.command;
    const ProgramResult vim = RunProgram(
        {"vim", "-es", "-u", "NONE", "-i", "NONE", "-N", "-c", "set shell=/bin/sh", "-c", filter,
         "-c", "wq", file},
        {}, {{"QUILLET_REGISTRY", registry()}, {"QUILLET_PLUGIN", ""}});
    ASSERT_EQ(vim.exitStatus, 0) << "vim: " << vim.out << vim.err;
    EXPECT_EQ(ReadBytes(file), f.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, VimFilter, ::testing::ValuesIn(kFilters),
                         [](const auto &info) { return std::string(info.param.name); });

// A filter that fails leaves its message for the editor to show and the
// text to be put back by the editor's undo: vim sees a non-zero status.
TEST_F(QuilletEdit, AFailingFilterSaysWhyOnStandardError) {
    const ProgramResult result = RunProgram(
        {"sh", "-c", "printf 'a\\nb\\n' | \"$0\" --kind 9; echo \"status $?\" >&2",
         QUILLET_EDIT_PATH},
        {}, {{"QUILLET_REGISTRY", registry()}, {"QUILLET_PLUGIN", ""}});
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("--kind 9: there is no item 9"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("status 2"), std::string::npos) << result.err;
}

// In a shell pipeline, between other tools.
TEST_F(QuilletEdit, WorksInAPipeline) {
    const ProgramResult result = RunProgram(
        {"sh", "-c", "printf 'x\\ny\\nz\\n' | \"$0\" --kind 3 --lines 2 | sed -n 2p",
         QUILLET_EDIT_PATH},
        {}, {{"QUILLET_REGISTRY", registry()}, {"QUILLET_PLUGIN", ""}});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, "#y\n");
}

}  // namespace
