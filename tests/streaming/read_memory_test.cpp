// The line reader's memory. With each allocation failing in turn, its
// reading thread's among them, the failure reaches the caller as
// std::bad_alloc, from the next line or from the copy of the rest, and
// never ends the program; a run with none failing gives the text whole.
// Long lines are not read ahead more than one at a time, and a slot grown
// for one is made small again.
#include <gtest/gtest.h>

#include <chrono>
#include <new>
#include <string>
#include <thread>

#include "editor/streaming/line_reader.h"
#include "tests/streaming/text_source.h"
#include "tests/support/failing_allocation.h"

namespace {

using quillet::streaming::InputLine;
using quillet::streaming::LineReader;

constexpr size_t kChunk = size_t{1} << 18;  // the reader's chunk

// Lines over several chunks, one of them longer than a chunk, so that
// every slot is first filled, and one grown, by the reading thread.
std::string SeveralChunks() {
    std::string text;
    for (int n = 0; n < 30000; ++n) text += "line " + std::to_string(n) + " of the text\n";
    text += std::string(kChunk + kChunk / 2, 'x') + "\n";
    for (int n = 0; n < 30000; ++n) text += "and line " + std::to_string(n) + "\n";
    return text;
}

TEST(ReadMemory, EachFailedAllocationReachesTheCaller) {
    const std::string text = SeveralChunks();
    for (const size_t handedOut : {size_t{0}, size_t{100}, size_t{70000}}) {
        bool whole = false;
        bool refused = false;
        const int allocations = quillet::testing::EachAllocationFails(
            [&] {
                whole = refused = false;
                try {
                    quillet::testing::TextSource source(text);
                    LineReader reader(source);
                    quillet::testing::MemoryOutput out;
                    InputLine line;
                    std::string read;
                    for (size_t n = 0; n < handedOut && reader.Next(line); ++n) {
                        read.append(line.text).append(quillet::editor::EndingBytes(line.ending));
                        reader.ReleaseBefore(line.chunk);
                    }
                    char last = '\0';
                    ASSERT_TRUE(reader.CopyRest(out.file(), last));
                    whole = read + out.Written() == text;
                } catch (const std::bad_alloc &) {
                    refused = true;
                }
            },
            [&](bool failed) {
                if (failed) {
                    EXPECT_TRUE(refused || whole) << "lines handed out first: " << handedOut;
                } else {
                    EXPECT_TRUE(whole) << "lines handed out first: " << handedOut;
                }
            });
        if (handedOut > 0) {
            EXPECT_GT(allocations, 8) << "the reading thread's slots take an allocation each";
        }
    }
}

TEST(ReadMemory, LongLinesAreNotReadAheadBeyondOne) {
    // Forty lines of 4 MiB: a chunk that holds one has grown to 4 MiB.
    constexpr size_t kLine = size_t{4} << 20;
    std::string text;
    for (int n = 0; n < 40; ++n) text += std::string(kLine - 1, static_cast<char>('a' + n % 26)) + "\n";
    text += "and a few short lines\nat the end\n";
    quillet::testing::TextSource source(text);
    quillet::testing::PeakAllocatedBytes();
    {
        LineReader reader(source);
        InputLine line;
        size_t lines = 0;
        while (reader.Next(line)) {
            ASSERT_EQ(line.text.size(), lines < 40 ? kLine - 1 : line.text.size());
            reader.ReleaseBefore(line.chunk);
            // The thread reads ahead as far as it may.
            if (lines++ < 12) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_EQ(lines, 43u);
    }
    // At most the chunk of the line handed out, the one before it, the one
    // read ahead and the one being filled, 16 MiB; the eight slots, each
    // kept as large as its longest line, would hold 32 MiB.
    EXPECT_LT(quillet::testing::PeakAllocatedBytes(), size_t{20} << 20);
}

}  // namespace
