// Line breaks counted in stretches and joined, against one count of the
// whole text line by line.
#include "editor/streaming/line_breaks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using quillet::streaming::CountLineBreaks;
using quillet::streaming::Follow;
using quillet::streaming::LineBreaks;

// The same facts, from the lines of the whole text.
LineBreaks Reference(const std::string &text, uint64_t limit) {
    LineBreaks breaks;
    breaks.bytes = text.size();
    std::vector<size_t> lfs;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') lfs.push_back(i);
    breaks.count = static_cast<int64_t>(lfs.size());
    if (!text.empty()) breaks.lastByte = text.back();
    if (lfs.empty()) {
        breaks.beforeFirst = text.size();
        return breaks;
    }
    breaks.beforeFirst = lfs.front();
    if (lfs.front() > 0) breaks.byteBeforeFirst = text[lfs.front() - 1];
    breaks.afterLast = text.size() - lfs.back() - 1;
    for (size_t j = 1; j < lfs.size(); ++j) {
        size_t length = lfs[j] - lfs[j - 1] - 1;
        if (length > 0 && text[lfs[j] - 1] == '\r') --length;
        if (length > limit) {
            breaks.longAfter = static_cast<int64_t>(j);
            break;
        }
    }
    return breaks;
}

void ExpectSame(const LineBreaks &got, const LineBreaks &want, const std::string &where) {
    EXPECT_EQ(got.bytes, want.bytes) << where;
    EXPECT_EQ(got.count, want.count) << where;
    EXPECT_EQ(got.beforeFirst, want.beforeFirst) << where;
    EXPECT_EQ(got.afterLast, want.afterLast) << where;
    if (want.count > 0 && want.beforeFirst > 0) {
        EXPECT_EQ(got.byteBeforeFirst, want.byteBeforeFirst) << where;
    }
    if (want.bytes > 0) {
        EXPECT_EQ(got.lastByte, want.lastByte) << where;
    }
    EXPECT_EQ(got.longAfter, want.longAfter) << where;
}

// Random texts of LF, CR and letters, cut at random places into stretches
// (empty ones too), with limits that some lines pass and some do not.
TEST(LineBreaks, StretchesJoinAsTheWholeTextCounts) {
    std::mt19937 random(21);
    const char alphabet[] = {'\n', '\r', 'a', 'b', '\n', 'c'};
    for (int round = 0; round < 2000; ++round) {
        const size_t size = random() % 300;
        std::string text;
        const size_t spread = 1 + random() % 6;  // fewer kinds: longer lines
        for (size_t i = 0; i < size; ++i) text += alphabet[random() % spread];
        const uint64_t limit = random() % 12;
        std::vector<size_t> cuts{0, size};
        for (size_t c = random() % 6; c > 0; --c) cuts.push_back(random() % (size + 1));
        std::sort(cuts.begin(), cuts.end());
        LineBreaks joined;
        for (size_t c = 1; c < cuts.size(); ++c) {
            Follow(joined, CountLineBreaks(text.data() + cuts[c - 1], cuts[c] - cuts[c - 1], limit),
                   limit);
        }
        const std::string where = "round " + std::to_string(round);
        const LineBreaks want = Reference(text, limit);
        ExpectSame(joined, want, where);
        ExpectSame(CountLineBreaks(text.data(), text.size(), limit), want, where + " whole");
    }
}

// Long texts through the vectorised count, with LFs at every alignment and
// at both ends of its blocks.
TEST(LineBreaks, CountsEveryLineFeedOfALongText) {
    for (const size_t size : {size_t{63}, size_t{64}, size_t{65}, size_t{16320}, size_t{16385}, size_t{100000}}) {
        for (const size_t step : {size_t{1}, size_t{7}, size_t{64}, size_t{999}}) {
            std::string text(size, 'x');
            for (size_t i = step - 1; i < size; i += step) text[i] = '\n';
            const LineBreaks want = Reference(text, UINT64_MAX);
            ExpectSame(CountLineBreaks(text.data(), text.size(), UINT64_MAX), want,
                       std::to_string(size) + " " + std::to_string(step));
        }
    }
}

}  // namespace
