// Output gathered into buffers and written by a thread of its own: the
// bytes in order, after what the stream held before, and a failed write
// said with its cause.
#include "editor/streaming/output_buffer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using quillet::streaming::OutputBuffer;

// Pieces of every size up to several buffers, each byte telling where it is.
std::string Pieces(std::vector<std::string> &pieces) {
    std::string all;
    size_t size = 1;
    for (int i = 0; all.size() < (size_t{5} << 20); ++i) {
        std::string piece(size, static_cast<char>('a' + i % 26));
        piece.back() = '\n';
        all += piece;
        pieces.push_back(std::move(piece));
        size = size * 3 % 1500007 + 1;
    }
    return all;
}

// Through a pipe read slowly by another thread, so that the writer waits.
TEST(OutputBuffer, WritesEveryByteInOrderAfterWhatTheStreamHeld) {
    std::vector<std::string> pieces;
    const std::string all = Pieces(pieces);
    for (const bool flushed : {true, false}) {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        std::string got;
        std::thread reader([&] {
            char chunk[4096];
            ssize_t n;
            while ((n = read(ends[0], chunk, sizeof chunk)) > 0) {
                got.append(chunk, static_cast<size_t>(n));
                if (got.size() % 64 == 0) std::this_thread::sleep_for(std::chrono::microseconds(10));
            }
        });
        std::FILE *out = fdopen(ends[1], "w");
        ASSERT_NE(out, nullptr);
        std::fputs("head\n", out);
        {
            OutputBuffer buffer(out);
            for (const std::string &piece : pieces) buffer.Append(piece);
            EXPECT_EQ(buffer.last(), '\n');
            if (flushed) {
                EXPECT_TRUE(buffer.Flush());
            }
        }
        std::fclose(out);
        reader.join();
        close(ends[0]);
        if (flushed) {
            EXPECT_EQ(got, "head\n" + all);
        } else {
            // Left without a flush (a failure on the way): what was written
            // is the beginning, in order.
            EXPECT_EQ(got, ("head\n" + all).substr(0, got.size()));
        }
    }
}

TEST(OutputBuffer, AFailedWriteIsSaidWithItsCause) {
    for (const size_t size : {size_t{100000}, size_t{3} << 20}) {
        std::FILE *full = std::fopen("/dev/full", "w");
        ASSERT_NE(full, nullptr);
        {
            OutputBuffer buffer(full);
            buffer.Append(std::string(size, 'x'));
            errno = 0;
            EXPECT_FALSE(buffer.Flush()) << size;
            EXPECT_EQ(errno, ENOSPC) << size;
            // Still failed after more.
            buffer.Append("y");
            EXPECT_FALSE(buffer.Flush()) << size;
        }
        std::fclose(full);
    }
}

}  // namespace
