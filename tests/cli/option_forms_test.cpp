// The forms the options take, as GNU tools take them: long options
// abbreviated while unambiguous, values attached with '=' or in the next
// word, short options clustered, options after FILEs (even when
// POSIXLY_CORRECT is set), and "--" ending them. Each row must print what
// the plainest form prints.
#include <string>
#include <vector>

#include "tests/cli/quillet_edit_fixture.h"

namespace {

using namespace quillet::testing;

struct Form {
    const char *name;
    std::vector<std::string> arguments;  // "{file}" is the text's file
    std::vector<std::string> plainest;
};

const Form kForms[] = {
    {"Abbreviated", {"--ki", "2", "--lin", "1", "{file}"},
     {"--kind", "2", "--lines", "1", "{file}"}},
    {"AbbreviatedWithEquals", {"--k=2", "--lin=1", "{file}"},
     {"--kind", "2", "--lines", "1", "{file}"}},
    {"AbbreviatedFlag", {"--kind", "1", "--sep", "{file}", "{file}"},
     {"--kind", "1", "-s", "{file}", "{file}"}},
    {"OptionsAfterFiles", {"{file}", "--kind", "3"}, {"--kind", "3", "{file}"}},
    {"DashDashEndsOptions", {"--kind", "1", "--", "{file}"}, {"--kind", "1", "{file}"}},
    {"TabSizeAbbreviated", {"--kind", "2", "--tab=4", "--col", "1:5-1:6", "{file}"},
     {"--kind", "2", "--tab-size", "4", "--column", "1:5-1:6", "{file}"}},
};

void PrintTo(const Form &f, std::ostream *out) { *out << f.name; }

class OptionForms : public QuilletEdit, public ::testing::WithParamInterface<Form> {
protected:
    ProgramResult Run(const std::vector<std::string> &arguments, const std::string &file,
                      std::map<std::string, std::string> environment = {}) const {
        std::vector<std::string> substituted;
        for (const std::string &argument : arguments)
            substituted.push_back(argument == "{file}" ? file : argument);
        return Edit(substituted, {}, std::move(environment));
    }
};

TEST_P(OptionForms, PrintWhatThePlainestFormPrints) {
    const Form &f = GetParam();
    const std::string file = folder.Write("text", "\tab\ncd\n");
    const ProgramResult plainest = Run(f.plainest, file);
    ASSERT_EQ(plainest.exitStatus, 0) << plainest.err;
    ASSERT_NE(plainest.out, "\tab\ncd\n");
    for (const char *posixly : {"", "1"}) {
        std::map<std::string, std::string> environment;
        if (*posixly != '\0') environment["POSIXLY_CORRECT"] = posixly;
        const ProgramResult result = Run(f.arguments, file, environment);
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(result.out, plainest.out) << "POSIXLY_CORRECT=" << posixly;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, OptionForms, ::testing::ValuesIn(kForms),
                         [](const auto &info) { return std::string(info.param.name); });

// After "--" a FILE may look like an option.
TEST_F(QuilletEdit, AFileNamedLikeAnOptionAfterDashDash) {
    const std::string file = folder.Write("-s", "a\n");
    const ProgramResult result =
        RunProgram({"sh", "-c", "cd \"$1\" && exec \"$0\" --kind 3 -- -s", QUILLET_EDIT_PATH,
                    folder.path().string()},
                   {}, {{"QUILLET_REGISTRY", registry()}, {"QUILLET_PLUGIN", ""}});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, "#a\n");
}

}  // namespace
