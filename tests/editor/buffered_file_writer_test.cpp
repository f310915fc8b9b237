// The writer puts out every piece in order, whatever their sizes against its
// buffer, and reports a stream that failed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "editor/model/buffered_file_writer.h"

namespace quillet::editor {
namespace {

std::string ReadBack(std::FILE *file) {
    std::rewind(file);
    std::string bytes;
    char chunk[65536];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, got);
    return bytes;
}

TEST(BufferedFileWriter, PiecesOfEverySizeComeOutInOrder) {
    std::FILE *file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::string expected;
    {
        BufferedFileWriter writer(file);
        // Small pieces across several buffer fills, empty ones, one that
        // just misses the room left, and ones larger than the buffer.
        const size_t sizes[] = {0, 41, 1, (size_t{1} << 20) - 42, 2, (size_t{3} << 20), 0, 7,
                                (size_t{1} << 20), 5};
        for (int round = 0; round < 3; ++round)
            for (const size_t size : sizes) {
                const std::string piece(size, static_cast<char>('a' + expected.size() % 26));
                writer.Write(piece.data(), piece.size());
                expected += piece;
            }
        ASSERT_TRUE(writer.Finish());
    }
    EXPECT_EQ(ReadBack(file), expected);
    std::fclose(file);
}

TEST(BufferedFileWriter, ReportsAFullDevice) {
    std::FILE *file = std::fopen("/dev/full", "w");
    ASSERT_NE(file, nullptr);
    BufferedFileWriter writer(file);
    const std::string piece(1000, 'x');
    for (int i = 0; i < 3000; ++i) writer.Write(piece.data(), piece.size());
    EXPECT_FALSE(writer.Finish());
    std::fclose(file);
}

}  // namespace
}  // namespace quillet::editor
