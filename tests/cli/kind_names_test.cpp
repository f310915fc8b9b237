// --kind by a begin marker as the menu shows it, and --kind auto by the
// FILE's name, from the built-in table or the user's own in the settings.
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/quillet_edit_fixture.h"

namespace {

using namespace quillet::testing;

// One row of the table: the test writes the file, passes `kind` to --kind and compares the result
// with `expected`. `name` becomes part of the test's name, so it must be unique and hold only
// letters, digits or underscores.
struct Named {
    const char *name;
    std::string kind;
    std::string file;  // made in the test's folder, holding "a\nb\n"
    std::string expected;
};

const Named kNamed[] = {
    {"LineMarker", "//", "x.txt", "//a\n//b\n"},
    {"PairedMarker", "/*", "x.txt", "/*a\nb*/\n"},
    {"Hash", "#", "x.txt", "#a\n#b\n"},
    {"Markup", "<!--", "x.txt", "<!--a\nb-->\n"},
    {"AutoCSource", "auto", "main.c", "//a\n//b\n"},
    {"AutoCppHeader", "auto", "view.hpp", "//a\n//b\n"},
    {"AutoScript", "auto", "run.sh", "#a\n#b\n"},
    {"AutoPython", "auto", "tool.py", "#a\n#b\n"},
    {"AutoMakefileByWholeName", "auto", "Makefile", "#a\n#b\n"},
    {"AutoConfiguration", "auto", "app.yaml", "#a\n#b\n"},
    {"AutoDotFile", "auto", ".bashrc", "#a\n#b\n"},
    {"AutoMarkup", "auto", "page.html", "<!--a\nb-->\n"},
    {"AutoMarkdown", "auto", "notes.md", "<!--a\nb-->\n"},
    {"AutoNameInAFolder", "auto", "sub/deep.c", "//a\n//b\n"},
};

// GoogleTest finds this by the argument's type and prints the row's name instead of the struct's
// bytes.
void PrintTo(const Named &n, std::ostream *out) { *out << n.name; }

class KindByName : public QuilletEdit, public ::testing::WithParamInterface<Named> {};

TEST_P(KindByName, CommentsWithTheItemNamed) {
    const Named &n = GetParam();
    // Just the folder "sub" is made, whatever the row says, so a row with another folder needs a
    // change here.
    if (n.file.find('/') != std::string::npos) {
        std::filesystem::create_directory(folder.path() / "sub");
    }
    const std::string file = folder.Write(n.file, "a\nb\n");
    // Printed first, while the file still holds the plain text; the -i run then has to reach the
    // same result from the same input.
    const ProgramResult printed = Edit({"--kind", n.kind, file});
    EXPECT_EQ(printed.exitStatus, 0) << printed.err;
    EXPECT_EQ(printed.out, n.expected);
    const ProgramResult inPlace = Edit({"--kind", n.kind, "-i", file});
    EXPECT_EQ(inPlace.exitStatus, 0) << inPlace.err;
    EXPECT_EQ(ReadBytes(file), n.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, KindByName, ::testing::ValuesIn(kNamed),
                         [](const auto &info) { return std::string(info.param.name); });

// Tests that change the menu or the table of names first. The helpers check with ASSERT and
// EXPECT, and a failed ASSERT in one returns from that helper only: the test calling it runs on.
class KindNames : public QuilletEdit {
protected:
    void Configure(const std::vector<std::string> &settings) const {
        const ProgramResult result = ConfigureWith(settings);
        ASSERT_EQ(result.exitStatus, 0) << result.err;
    }
    // The user's table: the settings file with Rule1, Rule2, ... added.
    void Rules(const std::vector<std::string> &rules) const {
        // Saving a setting first gives a settings file to add the section to. Item 1 begins with
        // '//' in the built-in menu as well, so the markers the tests expect still hold.
        Configure({"1.begin=//"});
        std::string hive = ReadBytes(registry());
        hive += "\n[HKEY_CURRENT_USER\\Software\\quillet-edit\\KindByName]\n";
        for (size_t i = 0; i < rules.size(); ++i) {
            // Numbers start at 1: the first rule "*.c=//" becomes "Rule1"="*.c=//". The text goes
            // in unescaped, so a rule must hold no quote or backslash.
            hive += "\"Rule" + std::to_string(i + 1) + "\"=\"" + rules[i] + "\"\n";
        }
        folder.Write("registry.reg", hive);
    }
    // A refusal is status 2, nothing on standard output and a message containing `mentions`;
    // `input` is fed to the program for the cases that read standard input.
    void ExpectRefused(const std::vector<std::string> &arguments, const std::string &mentions,
                       const std::string &input = {}) const {
        const ProgramResult result = Edit(arguments, input);
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(mentions), std::string::npos) << result.err;
    }
};

// The names follow the menu as it is, not the built-in markers.
TEST_F(KindNames, MarkersAreLookedUpOnTheMenuShown) {
    // Item 3 was the one beginning with '#', so '#' is now gone from the menu. The name run.sh
    // still calls for '#', which shows that auto yields a marker that is then looked up like a
    // typed one.
    Configure({"3.begin=;;"});
    const std::string script = folder.Write("run.sh", "a\n");
    const ProgramResult result = Edit({"--kind", ";;", script});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, ";;a\n");
    ExpectRefused({"--kind", "#", script}, "--kind '#': no item of the menu begins with '#'");
    ExpectRefused({"--kind", "auto", script}, "run.sh' calls for '#': no item of the menu");
}

TEST_F(KindNames, AMarkerTwoItemsBeginWithIsRefused) {
    // Item 3 already begins with '#'; the clash is refused rather than settled in favour of the
    // first item.
    Configure({"1.begin=#"});
    ExpectRefused({"--kind", "#", "-"}, "items 1 and 3 both begin with '#'", "a\n");
}

TEST_F(KindNames, AutoNeedsANameAMatchAndOneItemForOneText) {
    const std::string c = folder.Write("main.c", "a\n");
    const std::string sh = folder.Write("run.sh", "a\n");
    const std::string text = folder.Write("notes.txt", "a\n");
    ExpectRefused({"--kind", "auto"}, "standard input has none", "a\n");
    ExpectRefused({"--kind", "auto", text}, "no pattern matches the name of '" + text + "'");
    // Without -s the two files make one text, which cannot take both '//' and '#'.
    ExpectRefused({"--kind", "auto", c, sh}, "call for different items");
    // Each on its own, with one that matches nothing reported.
    const ProgramResult separate = Edit({"--kind", "auto", "-s", c, text, sh});
    EXPECT_EQ(separate.exitStatus, 2);
    EXPECT_EQ(separate.out, "//a\n#a\n");
    EXPECT_NE(separate.err.find("notes.txt"), std::string::npos) << separate.err;
}

TEST_F(KindNames, TheUsersTableReplacesTheBuiltInOne) {
    Rules({"*.txt,*.c=/*", "Makefile=<!--"});
    const std::string text = folder.Write("notes.txt", "a\n");
    const std::string c = folder.Write("main.c", "a\n");
    const std::string make = folder.Write("Makefile", "a\n");
    const std::string sh = folder.Write("run.sh", "a\n");
    const ProgramResult result = Edit({"--kind", "auto", "-s", text, c, make});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, "/*a*/\n/*a*/\n<!--a-->\n");
    ExpectRefused({"--kind", "auto", sh}, "no pattern matches");
    // The table lives under quillet-edit's own key: the plug-in's values
    // are as the dialog left them.
    const std::string hive = ReadBytes(registry());
    const size_t plugin = hive.find("\\Plugins\\Quillet]");
    ASSERT_NE(plugin, std::string::npos) << hive;
    // The section ends at the next line that opens with '['. If it is the last one, the length
    // comes out huge and substr stops at the end of the text.
    const std::string section = hive.substr(plugin, hive.find("\n[", plugin) - plugin);
    EXPECT_EQ(section.find("\"Rule"), std::string::npos) << hive;
    EXPECT_NE(hive.find("KindByName]\n\"Rule1\""), std::string::npos) << hive;
}

// A rule of many patterns is read whole, and the rules after it count too.
TEST_F(KindNames, ALongRuleIsReadWhole) {
    std::string patterns;
    // The 700 patterns take 4790 characters: 10 of 5, 90 of 6 and 600 of 7, commas included. The
    // files then match the rule's last pattern, its first one and the rule after it, so a cut
    // anywhere would show.
    for (int i = 0; i < 700; ++i) patterns += "*.x" + std::to_string(i) + ",";
    ASSERT_GT(patterns.size(), 4096u);
    Rules({patterns + "*.last=/*", "*.sh=#"});
    const ProgramResult result = Edit({"--kind", "auto", "-s", folder.Write("a.last", "a\n"),
                                       folder.Write("a.x0", "b\n"), folder.Write("b.sh", "c\n")});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, "/*a*/\n/*b*/\n#c\n");
}

TEST_F(KindNames, AMalformedRuleIsSaid) {
    // main.c matches the sound Rule1, yet the run is refused: a match does not hide a bad rule
    // further on.
    Rules({"*.c=//", "no marker here"});
    ExpectRefused({"--kind", "auto", folder.Write("main.c", "a\n")},
                  "Rule2 'no marker here' is not PATTERN,PATTERN,...=MARKER");
}

}  // namespace

namespace {

std::string FileText(const char *path) { return quillet::testing::ReadBytes(path); }

// The built-in table as --help prints it, and the man page with every
// pattern and marker of it.
TEST_F(QuilletEdit, HelpAndManPageShowTheBuiltInTable) {
    const ProgramResult help = Edit({"--help"});
    ASSERT_EQ(help.exitStatus, 0);
    const size_t start = help.out.find("Built in:\n");
    const size_t end = help.out.find("A table of your own", start);
    ASSERT_NE(start, std::string::npos) << help.out;
    ASSERT_NE(end, std::string::npos) << help.out;
    // The 10 skips "Built in:\n" itself, leaving just the table's words.
    std::istringstream table(help.out.substr(start + 10, end - start - 10));
    std::istringstream manPage(FileText(MAN_PAGE_PATH));
    std::set<std::string> manWords;
    for (std::string word; manPage >> word;) manWords.insert(word);
    int words = 0;
    for (std::string word; table >> word; ++words) {
        std::string roff;
        // A trailing colon is dropped and '-' is looked up as '\-', the way roff source writes it:
        // "<!--:" is sought as "<!\-\-". The man page is split at white space, so a word must
        // stand there on its own to be found.
        for (const char c : word.ends_with(':') ? word.substr(0, word.size() - 1) : word) {
            if (c == '-') roff += '\\';
            roff += c;
        }
        EXPECT_TRUE(manWords.contains(roff)) << word;
    }
    // An empty table would pass the loop without checking anything.
    EXPECT_GT(words, 3);
}

}  // namespace
