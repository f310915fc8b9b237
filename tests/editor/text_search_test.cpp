// The editor's search: forward and backward from a place, with and without
// case, going round the end of the text once.
#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>

#include "editor/app/tui/text_search.h"
#include "tests/editor/editor_test_support.h"

namespace quillet::app::tui {
namespace {

using editor::TextPosition;

// One search and its expected result. An empty found means no match, and wrapped defaults to false
// so that just the rows that go round the end have to state it.
struct Case {
    const char *needle;
    TextPosition from;
    bool caseSensitive;
    bool reverse;
    std::optional<TextPosition> found;
    bool wrapped = false;
};

// With case, "abc" is at 0:0 and 0:4; without case, also at 2:0. The rows below choose among these
// three places.
constexpr const char *kText = "abc abc\nxyz\nABC\n";

const Case kCases[] = {
    {"abc", {0, 0}, true, false, TextPosition{0, 0}},
    {"abc", {0, 1}, true, false, TextPosition{0, 4}},
    {"abc", {0, 5}, true, false, TextPosition{0, 0}, true},
    {"abc", {0, 5}, false, false, TextPosition{2, 0}},
    {"abc", {1, 40}, false, false, TextPosition{2, 0}},  // from past a line's end
    {"abc", {2, 1}, false, false, TextPosition{0, 0}, true},
    {"abc", {2, 0}, false, true, TextPosition{0, 4}},
    {"abc", {0, 4}, false, true, TextPosition{0, 0}},
    {"abc", {0, 0}, false, true, TextPosition{2, 0}, true},
    {"abc", {0, 0}, true, true, TextPosition{0, 4}, true},
    {"BC", {0, 0}, true, false, TextPosition{2, 1}},
    {"z\n", {0, 0}, false, false, std::nullopt},  // a match lies within a line
    {"q", {0, 0}, false, false, std::nullopt},
    {"", {0, 0}, false, false, std::nullopt},
};

TEST(TextSearch, FindsFromAPlaceEitherWay) {
    const editor::EditorModel model = editor::testing::LoadedModel(kText);
    for (const Case &c : kCases) {
        SearchOptions options;
        options.caseSensitive = c.caseSensitive;
        options.reverse = c.reverse;
        const std::optional<SearchMatch> match = FindText(model, c.needle, c.from, options);
        const std::string name = std::string(c.needle) + " from " + std::to_string(c.from.line) +
                                 ":" + std::to_string(c.from.pos) + (c.reverse ? " back" : "") +
                                 (c.caseSensitive ? " case" : "");
        // Stops the test on a mismatch, so past the next line both optionals are known to hold a
        // value.
        ASSERT_EQ(match.has_value(), c.found.has_value()) << name;
        if (!match) continue;
        EXPECT_EQ(match->at, *c.found) << name;
        // The length is counted in bytes, as the size of the needle is.
        EXPECT_EQ(match->length, static_cast<int>(std::string(c.needle).size())) << name;
        EXPECT_EQ(match->wrapped, c.wrapped) << name;
    }
}

// Going round, the starting line's other part is searched last; nothing
// else is searched twice.
TEST(TextSearch, OneLineIsSearchedRoundOnce) {
    const editor::EditorModel model = editor::testing::LoadedModel("a-a-a");
    SearchOptions forward;
    // Position 5 is the end of the line, behind the last "a" at 4, so the search goes round to 0.
    EXPECT_EQ(FindText(model, "a", {0, 5}, forward)->at, (TextPosition{0, 0}));
    EXPECT_EQ(FindText(model, "a", {0, 3}, forward)->at, (TextPosition{0, 4}));
    SearchOptions back;
    back.reverse = true;
    EXPECT_EQ(FindText(model, "a", {0, 0}, back)->at, (TextPosition{0, 4}));
    // The "a" at the starting place itself is passed over, and the one at 2 is the nearest before
    // it.
    EXPECT_EQ(FindText(model, "a", {0, 4}, back)->at, (TextPosition{0, 2}));
    // A needle that is not there has to end the search after one round, not keep it going round
    // the line.
    EXPECT_FALSE(FindText(model, "b", {0, 2}, back));
}

// Without case, a needle beyond ASCII matches letters of any script in
// either case, character by character: the match's length is its own bytes.
TEST(TextSearch, FoldsCaseBeyondAscii) {
    // A C program starts in the "C" locale, where the library's character functions are not set up
    // for these letters. setlocale returns the name of the locale now in force, or null when the
    // system does not have it.
    const char *previous = std::setlocale(LC_CTYPE, "C.UTF-8");
    ASSERT_NE(previous, nullptr) << "no C.UTF-8 locale";
    // Positions are byte offsets. In the first line the three Greek letters take bytes 0 to 5 and
    // the space byte 6, so the accented word starts at 7. In the last line the stray byte counts
    // as one, which puts the same word at 6.
    const editor::EditorModel model =
        editor::testing::LoadedModel("\xce\xb1\xce\x92\xce\x93 \xc3\x89T\xc3\x89\n"   // αΒΓ ÉTÉ
                                     "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82\n"  // Привет
                                     "\xff bad \xc3\xa9t\xc3\xa9\n");                  // a stray byte, été
    const struct {
        const char *needle;
        TextPosition from;
        bool caseSensitive;
        bool reverse;
        std::optional<TextPosition> found;
        // In bytes: the three-letter accented word has two letters of two bytes and one of a
        // single byte, which gives 5.
        int length;
    } kWideCases[] = {
        {"\xce\x91\xce\xb2\xce\xb3", {0, 0}, false, false, TextPosition{0, 0}, 6},  // Αβγ
        {"\xce\x91\xce\xb2\xce\xb3", {0, 0}, true, false, std::nullopt, 0},
        {"\xc3\xa9t\xc3\xa9", {0, 0}, false, false, TextPosition{0, 7}, 5},           // été
        {"\xc3\xa9t\xc3\xa9", {0, 8}, false, false, TextPosition{2, 6}, 5},
        {"\xc3\xa9t\xc3\xa9", {2, 6}, false, true, TextPosition{0, 7}, 5},
        {"\xd0\xbf\xd0\xa0\xd0\x98", {0, 0}, false, false, TextPosition{1, 0}, 6},  // пРИ
        {"\xd0\xb2\xd0\x95\xd1\x82", {2, 0}, false, true, TextPosition{1, 6}, 6},   // вЕт
        {"\xce\xb3 \xc3\xa9", {0, 0}, false, false, TextPosition{0, 4}, 5},           // γ é
    };
    for (const auto &c : kWideCases) {
        SearchOptions options;
        options.caseSensitive = c.caseSensitive;
        options.reverse = c.reverse;
        // The start at 0:8 lies inside the two-byte letter at 7, so that word is behind it and the
        // next match is at 2:6. The backward row from 2:6 leaves out the word that starts there
        // and finds 0:7.
        const std::optional<SearchMatch> match = FindText(model, c.needle, c.from, options);
        ASSERT_EQ(match.has_value(), c.found.has_value()) << c.needle;
        if (!match) continue;
        EXPECT_EQ(match->at, *c.found) << c.needle;
        EXPECT_EQ(match->length, c.length) << c.needle;
    }
    // Puts back the locale a program starts with, so that later tests in the same process do not
    // depend on this one.
    std::setlocale(LC_CTYPE, "C");
}

}  // namespace
}  // namespace quillet::app::tui
