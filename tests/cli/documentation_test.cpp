// --help, the man page and the README's tables describe the same program:
// every option, key and environment variable that --help names is in the
// man page, the man page lists no option --help lacks, the README's options
// table lists the long options of --help's list and no other, and the man
// page's keys are the README table's.
#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/cli/quillet_edit_fixture.h"

namespace {

using namespace quillet::testing;
using Names = std::set<std::string>;

bool IsWordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Option names: "-x" or "--name" not inside a word ("plug-in", "A-B").
Names Options(const std::string &text) {
    Names found;
    for (size_t at = 0; (at = text.find('-', at)) != std::string::npos;) {
        if (at > 0 && (IsWordByte(text[at - 1]) || text[at - 1] == '-')) {
            ++at;
            continue;
        }
        size_t end = at + (text.compare(at, 2, "--") == 0 ? 2 : 1);
        if (end < text.size() && std::islower(static_cast<unsigned char>(text[end]))) {
            while (end < text.size() && (std::islower(static_cast<unsigned char>(text[end])) ||
                                         text[end] == '-'))
                ++end;
            found.insert(text.substr(at, end - at));
        }
        at = end;
    }
    return found;
}

// The words of `text` made of the bytes `keep` accepts.
template <typename Keep>
std::vector<std::string> Words(const std::string &text, Keep keep) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text + ' ') {
        if (keep(c)) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

// Key names: Home, F11, Ctrl+Z, Alt+Shift+arrows ...
bool IsKey(std::string_view word) {
    static const Names kModifiers{"Ctrl", "Alt", "Shift"};
    static const Names kKeys{"Home", "End",       "PgUp",   "PgDn",   "Esc", "Enter",
                             "Tab",  "Backspace", "Delete", "arrows", "Ins", "Del"};
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    int modifiers = 0;
    for (size_t plus; (plus = word.find('+')) != std::string_view::npos;) {
        if (!kModifiers.contains(std::string(word.substr(0, plus)))) return false;
        ++modifiers;
        word.remove_prefix(plus + 1);
    }
    const bool function = word.size() >= 2 && word.size() <= 3 && word[0] == 'F' &&
                          digit(word[1]) && digit(word.back());
    const bool letter = modifiers > 0 && word.size() == 1 &&
                        std::isupper(static_cast<unsigned char>(word[0])) != 0;
    return function || letter || kKeys.contains(std::string(word));
}

Names Keys(const std::string &text) {
    Names found;
    for (const std::string &word : Words(text, [](char c) { return IsWordByte(c) || c == '+'; }))
        if (IsKey(word)) found.insert(word);
    return found;
}

Names Variables(const std::string &text) {
    Names found;
    for (const std::string &word : Words(text, IsWordByte))
        if (word.rfind("QUILLET_", 0) == 0 || word == "XDG_CONFIG_HOME") found.insert(word);
    return found;
}

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The man page's text without roff escapes for fonts, hyphens and backslashes.
std::string Plain(const std::string &roff) {
    std::string plain;
    for (size_t at = 0; at < roff.size(); ++at) {
        const std::string_view rest = std::string_view(roff).substr(at);
        if (rest.starts_with("\\f") && rest.size() > 2) {
            at += 2;
        } else if (rest.starts_with("\\&")) {
            at += 1;
        } else if (rest.starts_with("\\-")) {
            plain += '-';
            at += 1;
        } else if (rest.starts_with("\\e")) {
            plain += '\\';
            at += 1;
        } else {
            plain += roff[at];
        }
    }
    return plain;
}

// The first line of every .TP/.TQ entry (the tag) in section `name`.
std::string ManTags(const std::string &page, const std::string &name) {
    std::string tags;
    bool inSection = false;
    bool tagNext = false;
    for (const std::string &line : Lines(page)) {
        if (line.rfind(".SH", 0) == 0) {
            inSection = line == ".SH " + name;
            continue;
        }
        if (!inSection) continue;
        if (tagNext) tags += line + "\n";
        tagNext = line.rfind(".TP", 0) == 0 || line.rfind(".TQ", 0) == 0;
    }
    return Plain(tags);
}

// The first column of the README's table under the header row that begins
// with `header` ("| Keys |").
std::string ReadmeColumn(const std::string &readme, const std::string &header) {
    std::string column;
    bool inTable = false;
    for (const std::string &line : Lines(readme)) {
        if (line.rfind(header, 0) == 0) {
            inTable = true;
            continue;
        }
        if (!inTable) continue;
        if (line.empty() || line[0] != '|') break;
        column += line.substr(1, line.find('|', 1)) + "\n";
    }
    return column;
}

// The long options of a list of options, one entry a line, each line's
// first column its option's forms (up to two spaces or the next cell of a
// table): "--" too.
Names LongOptions(const std::string &list) {
    Names found;
    for (const std::string &line : Lines(list)) {
        const size_t start = line.find_first_not_of(" |`");
        if (start == std::string::npos || line[start] != '-') continue;
        const size_t end = std::min(line.find("  ", start), line.find('|', start));
        const std::string forms = line.substr(start, end - start);
        if (forms.starts_with("-- ") || forms.starts_with("--`") || forms == "--") found.insert("--");
        for (const std::string &option : Options(forms))
            if (option.starts_with("--")) found.insert(option);
    }
    return found;
}

std::string Missing(const Names &wanted, const Names &present) {
    std::string missing;
    for (const std::string &name : wanted)
        if (!present.contains(name)) missing += " " + name;
    return missing;
}

class Documentation : public QuilletEdit {
protected:
    void SetUp() override {
        const ProgramResult result = Edit({"--help"});
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        help = result.out;
        const size_t keys = help.find("Keys in the editor:");
        ASSERT_NE(keys, std::string::npos) << help;
        helpKeys = help.substr(keys);
        manPage = ReadBytes(MAN_PAGE_PATH);
        ASSERT_NE(manPage.find(".SH OPTIONS"), std::string::npos);
        ASSERT_NE(manPage.find(".SH KEYS"), std::string::npos);
        const std::string readme = ReadBytes(README_PATH);
        readmeKeys = ReadmeColumn(readme, "| Keys |");
        readmeOptions = ReadmeColumn(readme, "| Option | What it does |");
        ASSERT_FALSE(readmeKeys.empty()) << "no | Keys | table in the README";
    }

    std::string help;
    std::string helpKeys;
    std::string manPage;
    std::string readmeKeys;
    std::string readmeOptions;
};

TEST_F(Documentation, ManPageHasEveryOptionOfTheHelpAndNoOther) {
    const Names inHelp = Options(help);
    ASSERT_TRUE(inHelp.contains("--kind")) << help;
    EXPECT_EQ(Missing(inHelp, Options(Plain(manPage))), "");
    const Names listed = Options(ManTags(manPage, "OPTIONS"));
    ASSERT_TRUE(listed.contains("--kind"));
    EXPECT_EQ(Missing(listed, inHelp), "") << "in the man page's OPTIONS, not in --help";
}

TEST_F(Documentation, ReadmeOptionsTableListsTheLongOptionsOfTheHelp) {
    // The help's list: its lines that begin with an option, before the text
    // below it.
    std::string helpList;
    for (const std::string &line : Lines(help))
        if (line.starts_with("  -")) helpList += line + "\n";
    const Names inHelp = LongOptions(helpList);
    ASSERT_TRUE(inHelp.contains("--kind") && inHelp.contains("--")) << helpList;
    const Names inReadme = LongOptions(readmeOptions);
    ASSERT_FALSE(inReadme.empty()) << "no | Option | What it does | table in the README";
    EXPECT_EQ(Missing(inHelp, inReadme), "") << "in --help, not in the README's table";
    EXPECT_EQ(Missing(inReadme, inHelp), "") << "in the README's table, not in --help";
}

TEST_F(Documentation, ManPageKeysAreTheReadmeTableAndCoverTheHelp) {
    const Names inMan = Keys(ManTags(manPage, "KEYS"));
    const Names inReadme = Keys(readmeKeys);
    ASSERT_TRUE(inReadme.contains("F11")) << readmeKeys;
    EXPECT_EQ(Missing(inReadme, inMan), "") << "in the README's table, not in the man page";
    EXPECT_EQ(Missing(inMan, inReadme), "") << "in the man page, not in the README's table";
    EXPECT_EQ(Missing(Keys(helpKeys), inMan), "") << "in --help, not in the man page";
}

TEST_F(Documentation, ManPageHasEveryEnvironmentVariableOfTheHelp) {
    const Names inHelp = Variables(help);
    ASSERT_TRUE(inHelp.contains("QUILLET_REGISTRY")) << help;
    EXPECT_EQ(Missing(inHelp, Variables(ManTags(manPage, "ENVIRONMENT"))), "");
}

// Both name the installed plug-in where this build installs it (the .deb's
// layout differs from a default install's), and the man page keeps no
// place holder of its template.
TEST_F(Documentation, HelpAndManPageGiveTheInstalledPluginPathOfTheBuild) {
    const std::string installed = std::string(QUILLET_PLUGIN_FROM_BINDIR) + "/quillet.so";
    EXPECT_NE(help.find(installed), std::string::npos) << help;
    EXPECT_NE(manPage.find(installed), std::string::npos);
    EXPECT_EQ(manPage.find('@'), std::string::npos) << "an unconfigured place holder";
}

}  // namespace
