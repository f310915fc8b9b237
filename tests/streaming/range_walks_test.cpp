// Several ranges over one stream, each one block and one walk of the built
// plug-in, in order: ranges next to each other, one-line ranges in a row,
// gaps, a range to a last line with or without a line break, none at all.
#include "editor/app/cli/range_walks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "editor/app/cli/command_line_answers.h"
#include "editor/hosting/plugin_host.h"
#include "tests/cli/scratch_folder.h"
#include "tests/streaming/text_source.h"

namespace {

using namespace quillet;

using Ranges = std::vector<std::pair<int, int>>;  // lines from 1, inclusive

// Selects the given ranges, as a selector of sed's addresses would.
class FixedRanges final : public app::LineSelector {
public:
    explicit FixedRanges(Ranges ranges) : ranges_(std::move(ranges)) {}
    app::LineMark Mark(int64_t number, std::string_view) override {
        last_ = number;
        for (const auto &[first, last] : ranges_)
            if (number >= first && number <= last) return {true, number == last};
        return {};
    }
    bool Done() const override { return ranges_.empty() || last_ >= ranges_.back().second; }

private:
    Ranges ranges_;
    int64_t last_ = 0;
};

struct Case {
    const char *name;
    std::string text;
    Ranges ranges;
    std::string expected;  // with "/*" and "*/" around each range
};

const Case kCases[] = {
    {"NextToEachOther", "a\nb\nc\nd\n", {{1, 2}, {3, 4}}, "/*a\nb*/\n/*c\nd*/\n"},
    {"OneLineRangesInARow", "a\nb\nc\n", {{1, 1}, {2, 2}, {3, 3}}, "/*a*/\n/*b*/\n/*c*/\n"},
    {"GapsAndNoFinalBreak", "a\nb\nc\nd\ne", {{2, 2}, {4, 5}}, "a\n/*b*/\nc\n/*d\ne*/"},
    {"ToTheLastLineWithCrLf", "a\r\nb\r\n", {{2, 2}}, "a\r\n/*b*/\r\n"},
    {"NoneSelected", "a\nb\n", {}, "a\nb\n"},
};

class RangeWalksTest : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() {
        folder_ = new quillet::testing::ScratchFolder;
        setenv("QUILLET_REGISTRY", (folder_->path() / "registry.reg").c_str(), 1);
        host_ = new hosting::PluginHost(PLUGIN_PATH);
    }
    static void TearDownTestSuite() {
        delete host_;
        delete folder_;
    }
    static quillet::testing::ScratchFolder *folder_;
    static hosting::PluginHost *host_;
};

quillet::testing::ScratchFolder *RangeWalksTest::folder_ = nullptr;
hosting::PluginHost *RangeWalksTest::host_ = nullptr;

TEST_P(RangeWalksTest, EachRangeIsOneWalkInOrder) {
    const Case &c = GetParam();
    const int lines = static_cast<int>(std::count(c.text.begin(), c.text.end(), '\n')) + 1;
    const bool lastEmpty = c.text.empty() || c.text.back() == '\n';
    quillet::testing::TextSource source(c.text);
    streaming::LineReader reader(source);
    quillet::testing::MemoryOutput out;
    streaming::StreamEditor editor(reader, out.file(), lines, 8);
    app::RangeWalks walks(std::make_unique<FixedRanges>(c.ranges), lines - (lastEmpty ? 1 : 0),
                          editor);
    const int walked = walks.WalkAll([&] {
        app::CommandLineAnswers answers;
        answers.AnswerMenuWith(1);  // "/* ... */"
        host_->OpenFromEditor(editor, answers, 0);
        editor.RaiseFailure();
    });
    EXPECT_EQ(walked, static_cast<int>(c.ranges.size()));
    ASSERT_TRUE(editor.Finish());
    EXPECT_EQ(out.Written(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, RangeWalksTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
