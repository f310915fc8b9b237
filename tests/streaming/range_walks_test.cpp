// Several ranges over one stream, each one block and one walk of the built
// plug-in, in order: ranges next to each other, one-line ranges in a row,
// gaps, a range to a last line with or without a line break, none at all.
#include "editor/app/cli/range_walks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "editor/app/cli/command_line_answers.h"
#include "editor/hosting/plugin_host.h"
#include "tests/cli/program_run.h"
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

// Walks over streams by the built plug-in, with a registry of their own.
class PluginWalks : public ::testing::Test {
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
    // "/* ... */" around each range of `text`, read `step` bytes at a time;
    // `walked` becomes how many walks there were.
    static std::string Walked(const std::string &text, const Ranges &ranges, size_t step,
                              int &walked) {
        const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
        const bool lastEmpty = text.empty() || text.back() == '\n';
        quillet::testing::TextSource source(text, step);
        streaming::LineReader reader(source);
        quillet::testing::MemoryOutput out;
        streaming::StreamEditor editor(reader, out.file(), lines, 8);
        app::RangeWalks walks(std::make_unique<FixedRanges>(ranges), lines - (lastEmpty ? 1 : 0),
                              editor);
        walked = walks.WalkAll([&] {
            app::CommandLineAnswers answers;
            answers.AnswerMenuWith(1);  // "/* ... */"
            host_->OpenFromEditor(editor, answers, 0);
            editor.RaiseFailure();
        });
        EXPECT_TRUE(editor.Finish());
        return out.Written();
    }
    static quillet::testing::ScratchFolder *folder_;
    static hosting::PluginHost *host_;
};

quillet::testing::ScratchFolder *PluginWalks::folder_ = nullptr;
hosting::PluginHost *PluginWalks::host_ = nullptr;

class RangeWalksTest : public PluginWalks, public ::testing::WithParamInterface<Case> {};

TEST_P(RangeWalksTest, EachRangeIsOneWalkInOrder) {
    const Case &c = GetParam();
    int walked = 0;
    EXPECT_EQ(Walked(c.text, c.ranges, SIZE_MAX, walked), c.expected);
    EXPECT_EQ(walked, static_cast<int>(c.ranges.size()));
}

INSTANTIATE_TEST_SUITE_P(Table, RangeWalksTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

constexpr size_t kChunk = size_t{1} << 18;  // the reader's chunk

// Where `walked` first differs from `expected`, for a message shorter than
// the texts.
std::string Difference(const std::string &walked, const std::string &expected) {
    const auto [at, _] = std::mismatch(walked.begin(), walked.end(), expected.begin(), expected.end());
    return "first difference at byte " + std::to_string(at - walked.begin()) + " of " +
           std::to_string(walked.size()) + " (" + std::to_string(expected.size()) + " expected)";
}

// The chunk the reader puts each line of `text` in.
std::vector<uint64_t> ChunksOfLines(const std::string &text) {
    quillet::testing::TextSource source(text);
    streaming::LineReader reader(source);
    std::vector<uint64_t> chunks;
    streaming::InputLine line;
    while (reader.Next(line)) {
        chunks.push_back(line.chunk);
        reader.ReleaseBefore(line.chunk);
    }
    return chunks;
}

TEST_F(PluginWalks, RangesAtChunkEdgesComeOutAsSedWritesThem) {
    // Lines of every length to 170, a line of six chunks, and no final
    // line break: 16 chunks, twice the reader's slots.
    std::string text;
    const auto lines = [&text](int count) {
        for (int n = 0; n < count; ++n) {
            text.append(static_cast<size_t>(n * 13 % 171), static_cast<char>('a' + n % 26));
            text += '\n';
        }
    };
    lines(30000);
    text += std::string(6 * kChunk, 'L') + '\n';
    lines(12000);
    text += "end";
    const std::vector<uint64_t> chunks = ChunksOfLines(text);
    ASSERT_GT(chunks.back(), 8u);
    // About each chunk's first line (the long line's and the one after it
    // among them): a range that ends on the line before it, so that the
    // step back crosses into the chunk before, onto a line edited or not,
    // or that goes on into it. A few after the long line, two next to each
    // other, and one to the last line.
    const int count = static_cast<int>(chunks.size());
    Ranges candidates{{30001, 30001}, {30005, 30005}, {30006, 30006}, {30010, 30011},
                      {30012, 30013}, {count - 1, count}};
    for (int n = 1, edge = 0; n < count; ++n) {
        const int line = n + 1;  // counted from 1
        if (chunks[static_cast<size_t>(n)] == chunks[static_cast<size_t>(n) - 1]) continue;
        switch (edge++ % 4) {
        case 0: candidates.emplace_back(line - 2, line - 1); break;
        case 1: candidates.emplace_back(line - 1, line - 1); break;
        case 2: candidates.emplace_back(line - 1, line); break;
        default: candidates.emplace_back(line - 1, line + 1); break;
        }
    }
    std::sort(candidates.begin(), candidates.end());
    Ranges ranges;
    for (const auto &range : candidates) {
        if (ranges.empty() || range.first > ranges.back().second) ranges.push_back(range);
    }
    std::vector<std::string> sed{"sed"};
    for (const auto &[first, last] : ranges) {
        sed.insert(sed.end(), {"-e", std::to_string(first) + R"(s|^|/*|)", "-e",
                               std::to_string(last) + R"(s|$|*/|)"});
    }
    const quillet::testing::ProgramResult reference = quillet::testing::RunProgram(sed, text);
    ASSERT_EQ(reference.exitStatus, 0) << reference.err;
    for (const size_t step : {size_t{1}, size_t{4093}, SIZE_MAX}) {
        int walked = 0;
        const std::string written = Walked(text, ranges, step, walked);
        EXPECT_TRUE(written == reference.out) << step << ": " << Difference(written, reference.out);
        EXPECT_EQ(walked, static_cast<int>(ranges.size())) << step;
    }
}

TEST_F(PluginWalks, TinyTextsWalkAsTheirJoinWalks) {
    // Each text alone is read in one chunk, without a thread; joined, they
    // are eight chunks read ahead.
    std::mt19937 random(7);
    const auto below = [&random](unsigned bound) { return static_cast<int>(random() % bound); };
    std::string joined, apart;
    Ranges joinedRanges;
    int joinedLines = 0;
    for (int n = 0; n < 4000; ++n) {
        std::string text;
        const int lines = 1 + below(6);
        for (int line = 0; line < lines; ++line) {
            for (int length = below(300); length > 0; --length) {
                static const char *const kPieces[] = {"a", "b", " ", "\t", "x", "\xC3\xA9", "yz"};
                text += kPieces[below(7)];
            }
            text += below(4) == 0 ? "\r\n" : "\n";
        }
        Ranges ranges;
        for (int line = 1; line <= lines; ++line) {
            if (below(3) != 0) continue;
            const int last = std::min(lines, line + below(3));
            ranges.emplace_back(line, last);
            joinedRanges.emplace_back(joinedLines + line, joinedLines + last);
            line = last;
        }
        int walked = 0;
        apart += Walked(text, ranges, 97, walked);
        ASSERT_EQ(walked, static_cast<int>(ranges.size())) << n;
        joined += text;
        joinedLines += lines;
    }
    ASSERT_GT(joined.size(), 8 * kChunk);
    int walked = 0;
    const std::string written = Walked(joined, joinedRanges, 4093, walked);
    EXPECT_TRUE(written == apart) << Difference(written, apart);
    EXPECT_EQ(walked, static_cast<int>(joinedRanges.size()));
}

}  // namespace
