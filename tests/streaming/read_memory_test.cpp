// The line reader with each allocation failing in turn, its reading
// thread's among them: the failure reaches the caller as std::bad_alloc,
// from the next line or from the copy of the rest, and never ends the
// program; a run with none failing gives the text whole.
#include <gtest/gtest.h>

#include <new>
#include <string>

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

}  // namespace
