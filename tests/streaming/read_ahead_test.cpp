// The line reader's thread reading ahead, at its edges: the rest copied
// from any line on, a line longer than several chunks among them; a
// failure of the source in a chunk read ahead that no line was handed out
// of, which must be thrown rather than cut the text short; a caller that
// releases nothing, refused rather than left waiting.
#include "editor/streaming/line_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/streaming/text_source.h"

namespace {

using quillet::editor::EndingBytes;
using quillet::streaming::InputLine;
using quillet::streaming::LineReader;
using quillet::testing::MemoryOutput;
using quillet::testing::TextSource;

constexpr size_t kChunk = size_t{1} << 18;  // the reader's chunk

// About a MiB of lines of every length up to 150, CRLF now and then, a
// line of five MiB, four and a half MiB of lines (the first three in the
// long line's chunk, grown to hold it), and no final line break.
std::string LongLinedText() {
    std::string text;
    const auto lines = [&text](int count) {
        for (int n = 0; n < count; ++n) {
            text.append(static_cast<size_t>(n * 7 % 151), static_cast<char>('a' + n % 26));
            text += n % 11 == 0 ? "\r\n" : "\n";
        }
    };
    lines(14000);
    text += std::string(20 * kChunk + 5, 'L') + "\n";
    lines(60000);
    return text + "end";
}

// Where each line starts, and the text's length last.
std::vector<size_t> LineStarts(const std::string &text) {
    std::vector<size_t> starts{0};
    for (size_t at = text.find('\n'); at != text.npos; at = text.find('\n', at + 1)) {
        starts.push_back(at + 1);
    }
    starts.push_back(text.size());
    return starts;
}

// The lines handed out before the rest is copied: none, the first, each
// side of every chunk's first line, the long line and each side of it,
// all but the last, all.
std::set<size_t> StopsOf(const std::string &text, const std::vector<size_t> &starts) {
    TextSource source(text);
    LineReader reader(source);
    const size_t lines = starts.size() - 1;
    std::set<size_t> stops{0, 1, lines - 1, lines};
    InputLine line;
    uint64_t chunk = 0;
    for (size_t n = 0; reader.Next(line); ++n) {
        if (line.chunk != chunk || line.text.size() > kChunk) stops.insert({n, n + 1, n + 2});
        chunk = line.chunk;
        reader.ReleaseBefore(chunk);
    }
    EXPECT_GT(chunk, 8u) << "the slots are not all filled again";
    return stops;
}

class ReadAheadTest : public ::testing::TestWithParam<size_t> {};

TEST_P(ReadAheadTest, CopiesTheRestFromAnyLineOn) {
    const std::string text = LongLinedText();
    const std::vector<size_t> starts = LineStarts(text);
    for (const size_t stop : StopsOf(text, starts)) {
        TextSource source(text, GetParam());
        LineReader reader(source);
        InputLine line;
        for (size_t n = 0; n < stop; ++n) {
            ASSERT_TRUE(reader.Next(line)) << n;
            // The text and its ending, as they lie in the text.
            const size_t size = line.text.size() + EndingBytes(line.ending).size();
            ASSERT_EQ(size, starts[n + 1] - starts[n]) << n;
            ASSERT_TRUE(std::string_view(line.text.data(), size) ==
                        std::string_view(text).substr(starts[n], size))
                << n;
            if (n % 3 == 0) reader.ReleaseBefore(line.chunk);
        }
        MemoryOutput out;
        char last = '\0';
        ASSERT_TRUE(reader.CopyRest(out.file(), last)) << stop;
        const std::string rest = text.substr(starts[stop]);
        EXPECT_TRUE(out.Written() == rest) << "from line " << stop;
        EXPECT_EQ(last, rest.empty() ? '\0' : rest.back()) << stop;
    }
}

INSTANTIATE_TEST_SUITE_P(ReadSizes, ReadAheadTest, ::testing::Values(61, 4093, size_t{1} << 22));

// Lines of 99 bytes and their LF, filling `chunks` chunks.
std::string LinesOfChunks(double chunks) {
    std::string text;
    const auto size = static_cast<size_t>(chunks * kChunk);
    for (int n = 0; text.size() < size; ++n) text += std::string(99, static_cast<char>('a' + n % 26)) + "\n";
    return text;
}

TEST(ReadAhead, AFailureReadAheadIsThrownByTheCopyOfTheRest) {
    // Inside the chunk after the first, some chunks on, and past the
    // chunks the thread may hold, where the copy reads on by itself.
    for (const double chunks : {1.5, 5.5, 30.5}) {
        TextSource source(LinesOfChunks(chunks), 4093, TextSource::End::Fails);
        LineReader reader(source);
        InputLine line;
        ASSERT_TRUE(reader.Next(line)) << chunks;
        if (chunks < 8) {
            // The thread reaches the failure before the copy starts.
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!source.Failed() && std::chrono::steady_clock::now() < limit) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ASSERT_TRUE(source.Failed()) << chunks;
        }
        MemoryOutput out;
        char last = '\0';
        EXPECT_THROW(reader.CopyRest(out.file(), last), std::runtime_error) << chunks;
    }
}

TEST(ReadAhead, AFailureIsThrownAfterTheLinesBeforeItsChunkAndByTheCopyAfter) {
    // In the only chunk, read without a thread, and in chunks read ahead.
    for (const double chunks : {0.5, 1.5, 12.5}) {
        const std::string text = LinesOfChunks(chunks);
        TextSource source(text, 4093, TextSource::End::Fails);
        LineReader reader(source);
        InputLine line;
        size_t at = 0;
        try {
            while (reader.Next(line)) {
                ASSERT_EQ(line.text, std::string_view(text).substr(at, 99)) << at;
                at += 100;
                reader.ReleaseBefore(line.chunk);
            }
            ADD_FAILURE() << "the text ended without its failure, " << chunks;
        } catch (const std::runtime_error &) {
            // Every line of the chunks before the failing one was handed
            // out: a chunk ends after the last LF it holds, and the line
            // it cuts goes on in the next.
            const auto whole = static_cast<size_t>(chunks);
            EXPECT_LE(at, whole * kChunk) << chunks;
            EXPECT_GE(at + whole * 100, whole * kChunk) << chunks;
            // The rest copied after it fails the same way, never as if
            // the text had ended there.
            MemoryOutput out;
            char last = '\0';
            EXPECT_THROW(reader.CopyRest(out.file(), last), std::runtime_error) << chunks;
        }
    }
}

TEST(ReadAhead, ALineWithNoRoomForItsChunkIsRefused) {
    // The thread has filled every slot and waits for one to be released.
    TextSource source(LinesOfChunks(12.5), 4093);
    LineReader reader(source);
    InputLine line;
    try {
        while (reader.Next(line)) {
            // Never released.
        }
        ADD_FAILURE() << "every line was handed out";
    } catch (const std::logic_error &) {
        EXPECT_EQ(line.chunk, 7u);
    }
}

}  // namespace
