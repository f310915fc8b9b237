// The lines a mark says are decided need not be marked: marking only the
// others gives the same marks, and the decided lines are what the mark
// said, for every form of --lines, ranges that overlap, and ranges that run
// past the text.
#include "editor/app/cli/line_selector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/app/cli/line_address.h"
#include "editor/app/cli/options.h"

namespace {

using namespace quillet::app;

// 'b' opens ranges below, 'c' closes them.
const std::vector<std::string> kLines = {"a", "b", "c", "b", "x", "c", "b", "d", "b", "c"};

struct Case {
    const char *name;
    std::vector<std::string> lines;  // one --lines each
};

const Case kCases[] = {
    {"Range", {"2,4"}},
    {"RangeToTheEnd", {"6,$"}},
    {"RangePastTheEnd", {"8,40"}},
    {"OneLine", {"5"}},
    {"LastLine", {"$"}},
    {"FromTheLastLine", {"$,2"}},
    {"Following", {"2,+3"}},
    {"FollowingPastTheEnd", {"7,+9"}},
    {"NoFollowing", {"4,+0"}},
    {"Step", {"1~3"}},
    {"StepPastTheEnd", {"2~40"}},
    {"StepOpeningRanges", {"2~4,+1"}},
    {"StepToPattern", {"1~4,/c/"}},
    {"Pattern", {"/b/"}},
    {"PatternRanges", {"/b/,/c/"}},
    {"NumberToPattern", {"3,/b/"}},
    {"ZeroToPattern", {"0,/b/"}},
    {"PatternToFollowing", {"/x/,+2"}},
    {"Overlapping", {"1,3", "2,6", "9"}},
    {"NumberAndPattern", {"2,3", "/d/,+1"}},
    {"StepAndRange", {"1~2", "4,8"}},
};

class LineSelectorTest : public ::testing::TestWithParam<Case> {};

TEST_P(LineSelectorTest, DecidedLinesNeedNoMark) {
    Options options;
    for (const std::string &lines : GetParam().lines) {
        options.lines.push_back(ParseLineRange("--lines", lines));
    }
    const auto total = static_cast<int64_t>(kLines.size());
    const auto every = SelectLines(options, total);
    const auto skipping = SelectLines(options, total);
    int64_t decidedUntil = 0;
    bool decidedIn = false;
    for (int64_t number = 1; number <= total; ++number) {
        const std::string &text = kLines[static_cast<size_t>(number - 1)];
        const LineMark mark = every->Mark(number, text);
        if (number < decidedUntil) {
            EXPECT_EQ(mark.selected, decidedIn) << number;
            EXPECT_FALSE(mark.endsRange) << number;
            continue;
        }
        if (skipping->Done()) {
            EXPECT_FALSE(mark.selected) << number;
            decidedUntil = total + 1;
            decidedIn = false;
            continue;
        }
        const LineMark skipped = skipping->Mark(number, text);
        EXPECT_EQ(skipped.selected, mark.selected) << number;
        EXPECT_EQ(skipped.endsRange, mark.endsRange) << number;
        decidedUntil = skipped.decidedUntil;
        decidedIn = skipped.selected && !skipped.endsRange;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, LineSelectorTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
