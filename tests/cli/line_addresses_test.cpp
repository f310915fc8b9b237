// --lines as sed takes its addresses: each form is run through quillet-edit
// with a line comment and through `sed -E -n ADDRESS=`, and the lines
// commented must be the lines sed numbers. Paired markers show that each
// range is a block of its own.
#include <algorithm>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/quillet_edit_fixture.h"

namespace {

using namespace quillet::testing;

// Eight lines: 'b' opens ranges below, 'c' closes them.
const std::string kText = "a\nb\nc\nb\nx\nc\nb\nd\n";
const std::string kFour = "1\n2\n3\n4\n";

// One row of the table. The name becomes the last part of a test's name, so it must be unique and
// free of spaces; no expected result is kept, because sed supplies it during the run.
struct Address {
    const char *name;
    std::string text;
    std::vector<std::string> lines;  // one --lines each
};

const Address kAddresses[] = {
    {"OneLine", kText, {"3"}},
    {"LastLine", kText, {"$"}},
    {"Range", kText, {"2,4"}},
    {"RangeToTheEnd", kText, {"6,$"}},
    {"RangeEndingPastTheEnd", kFour, {"2,9"}},
    {"RangeEndingBeforeItsStartTakesOneLine", kFour, {"3,1"}},
    {"FirstLinePastTheEndSelectsNothing", kFour, {"5,7"}},
    {"LinePastTheEndSelectsNothing", kFour, {"9"}},
    {"LineBeyondAnIntSelectsNothing", kFour, {"2147483648"}},
    {"RangeFromTheLastLine", kFour, {"$,2"}},
    {"FollowingLines", kText, {"1,+2"}},
    {"FollowingLinesPastTheEnd", kFour, {"3,+5"}},
    {"NoFollowingLines", kText, {"4,+0"}},
    {"Step", kText, {"1~3"}},
    {"StepFromZero", kText, {"0~3"}},
    {"StepZeroIsOneLine", kText, {"5~0"}},
    {"StepZeroFromLineZeroOpensARange", kText, {"0~0,/c/"}},
    {"StepAsARangeStart", kText, {"2~4,+1"}},
    {"Pattern", kText, {"/b/"}},
    {"PatternNoLineMatches", kText, {"/z/"}},
    {"PatternIgnoringCase", kText, {"/B/I"}},
    {"ExtendedPattern", kText, {"/^(a|x)$/"}},
    {"PatternWithASlash", "a/b\nc\n", {"/a\\/b/"}},
    {"PatternRangeOnEveryMatch", kText, {"/b/,/c/"}},
    {"PatternRangeNeverClosed", "b\nx\nx\n", {"/b/,/c/"}},
    {"PatternRangeEndLookedForAfterItsStart", "bc\nx\nc\n", {"/b/,/c/"}},
    {"NumberToPattern", kText, {"3,/b/"}},
    {"ZeroToPatternMayEndOnLineOne", "b\nx\nb\n", {"0,/b/"}},
    {"LineOneToPatternLooksPastLineOne", "b\nx\nb\n", {"1,/b/"}},
    {"PatternToFollowingLines", kText, {"/b/,+1"}},
    {"PatternToTheEnd", kText, {"/x/,$"}},
    {"PatternToALineBeforeIt", kText, {"/x/,2"}},
    {"SeveralAddresses", kText, {"1", "/x/", "$"}},
    {"OverlappingAddresses", kText, {"2,4", "3,6"}},
    {"EmptyText", "", {"1,$"}},
    {"LastLineWithoutLineBreak", "a\nb", {"$"}},
    {"EmptyLinesMatchAnchors", "a\n\nb\n\n", {"/^$/"}},
};

void PrintTo(const Address &a, std::ostream *out) { *out << a.name; }

// A final line break does not start another line: "2\n3\n" gives two strings, and an empty text
// gives none.
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The numbers of the lines sed selects with these addresses.
std::set<size_t> SedSelects(const Address &a) {
    // -n keeps sed from printing the text itself, so its output holds just the numbers written by
    // =. -E makes it read patterns such as /^(a|x)$/ as extended expressions.
    std::vector<std::string> command{"sed", "-E", "-n"};
    for (const std::string &address : a.lines) {
        command.push_back("-e");
        // Each address gets a command of its own, so a line under two of them is numbered twice:
        // 2,4 with 3,6 prints 3 and 4 two times, and the set below keeps them once.
        command.push_back(address + "=");
    }
    const ProgramResult sed = RunProgram(command, a.text, {{"LC_ALL", "C"}});
    EXPECT_EQ(sed.exitStatus, 0) << sed.err;
    std::set<size_t> selected;
    for (const std::string &number : Lines(sed.out)) selected.insert(std::stoul(number));
    return selected;
}

// The text with "//" before each line sed selects.
std::string CommentedAsSedSelects(const Address &a) {
    const std::set<size_t> selected = SedSelects(a);
    std::string expected;
    size_t number = 0;
    for (size_t start = 0; start < a.text.size();) {
        // The piece includes its line break. For a last line without one, find gives npos and the
        // minimum falls back to the last byte: in "a\nb" the second line starts at 2, end is
        // min(npos, 2) + 1 = 3, and the piece is "b".
        const size_t end = std::min(a.text.find('\n', start), a.text.size() - 1) + 1;
        if (selected.count(++number) != 0) expected += "//";
        expected += a.text.substr(start, end - start);
        start = end;
    }
    return expected;
}

std::vector<std::string> LineArguments(const Address &a) {
    std::vector<std::string> arguments{"--kind", "1"};
    for (const std::string &address : a.lines) {
        arguments.push_back("--lines");
        arguments.push_back(address);
    }
    return arguments;
}

class LineAddresses : public QuilletEdit, public ::testing::WithParamInterface<Address> {};

TEST_P(LineAddresses, CommentsTheLinesSedSelects) {
    const Address &a = GetParam();
    const ProgramResult result = Edit(LineArguments(a), a.text);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    // Addresses that select nothing, such as 9 over four lines, must pass without a message as
    // well as with status 0.
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, CommentedAsSedSelects(a));
}

// Addresses put together at random (from a fixed seed) over short texts of
// a, b and c lines, where ranges open, close and open again often.
TEST_F(QuilletEdit, RandomAddressesSelectWhatSedSelects) {
    std::mt19937 random(20261225);
    const auto pick = [&](const std::vector<std::string> &from) {
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
    };
    const std::vector<std::string> starts{"1", "2", "4", "7", "$", "0~2", "1~3", "0~0",
                                          "3~0", "/a/", "/b$/", "/^(a|c)$/"};
    // The empty string stands twice, so an address without an end comes up in 2 of 11 draws. As
    // texts have at most 8 lines, ,9 lies past the end in each round.
    const std::vector<std::string> ends{"", "", ",1", ",3", ",9", ",$", ",+0", ",+2", ",/a/",
                                        ",/c/", ",/^b/"};
    for (int round = 0; round < 120; ++round) {
        Address a{"random", "", {}};
        const int lines = std::uniform_int_distribution<int>(0, 8)(random);
        for (int line = 0; line < lines; ++line) a.text += pick({"a\n", "b\n", "c\n"});
        const int count = std::uniform_int_distribution<int>(1, 3)(random);
        for (int i = 0; i < count; ++i) {
            std::string address = pick(starts) + pick(ends);
            // sed takes line 0 only before an expression.
            if ((address.starts_with("0~0") && address.find('/') == std::string::npos) ||
                address == "0~0") {
                address = "0,/b/";
            }
            a.lines.push_back(address);
        }
        const ProgramResult result = Edit(LineArguments(a), a.text);
        std::string shown;
        for (const std::string &address : a.lines) shown += " --lines '" + address + "'";
        ASSERT_EQ(result.exitStatus, 0) << shown << "\n" << result.err;
        ASSERT_EQ(result.out, CommentedAsSedSelects(a)) << shown << " over " << a.text;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, LineAddresses, ::testing::ValuesIn(kAddresses),
                         [](const auto &info) { return std::string(info.param.name); });

struct Blocks {
    const char *name;
    std::vector<std::string> lines;
    std::string expected;  // kText with paired markers
};

const Blocks kBlocks[] = {
    {"EachPatternRangeIsOneBlock", {"/b/,/c/"}, "a\n/*b\nc*/\n/*b\nx\nc*/\n/*b\nd*/\n"},
    {"EachMatchingLineIsOneBlock", {"/b/"}, "a\n/*b*/\nc\n/*b*/\nx\nc\n/*b*/\nd\n"},
    {"OverlappingRangesAreOneBlock", {"2,4", "3,6"}, "a\n/*b\nc\nb\nx\nc*/\nb\nd\n"},
    {"AdjoiningRangesStayTwoBlocks", {"1,2", "3,4"}, "/*a\nb*/\n/*c\nb*/\nx\nc\nb\nd\n"},
    {"RangesInTheOrderOfTheText", {"7", "1"}, "/*a*/\nb\nc\nb\nx\nc\n/*b*/\nd\n"},
    {"OldDashFormToThePastEnd", {"7-20"}, "a\nb\nc\nb\nx\nc\n/*b\nd*/\n"},
};

void PrintTo(const Blocks &b, std::ostream *out) { *out << b.name; }

class LineBlocks : public QuilletEdit, public ::testing::WithParamInterface<Blocks> {};

TEST_P(LineBlocks, EachRangeIsOneWalk) {
    const Blocks &b = GetParam();
    std::vector<std::string> arguments{"--kind", "2"};
    for (const std::string &address : b.lines) {
        arguments.push_back("--lines");
        arguments.push_back(address);
    }
    const ProgramResult result = Edit(arguments, kText);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, b.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, LineBlocks, ::testing::ValuesIn(kBlocks),
                         [](const auto &info) { return std::string(info.param.name); });

// With -i each file has its own line numbers and its own ranges.
TEST_F(QuilletEdit, AddressesRunOverEachFileInPlace) {
    const std::string one = folder.Write("one", "b\nc\n");
    const std::string two = folder.Write("two", "x\nb\n");
    const ProgramResult result = Edit({"--kind", "1", "--lines", "/b/,$", "-i", one, two});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(ReadBytes(one), "//b\n//c\n");
    EXPECT_EQ(ReadBytes(two), "x\n//b\n");
}

}  // namespace

namespace {

using namespace quillet::testing;

// An expression sees a line without its ending: '$' is the end of the text
// on a CR LF line too, and a NUL byte is a byte like any other.
TEST_F(QuilletEdit, ExpressionsSeeTheLineWithoutItsEnding) {
    const ProgramResult crlf = Edit({"--kind", "3", "--lines", "/a$/"}, "a\r\nb\r\nba\r\n");
    EXPECT_EQ(crlf.exitStatus, 0) << crlf.err;
    EXPECT_EQ(crlf.out, "#a\r\nb\r\n#ba\r\n");
    // The length is given because a constructor from the literal alone would stop at the NUL byte
    // and leave just x.
    const std::string withNul("x\0y\nz\n", 6);
    const ProgramResult nul = Edit({"--kind", "3", "--lines", "/y$/"}, withNul);
    EXPECT_EQ(nul.exitStatus, 0) << nul.err;
    EXPECT_EQ(nul.out, std::string("#x\0y\nz\n", 7));
}

}  // namespace
