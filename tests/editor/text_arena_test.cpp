// The arena's pieces stay where they were handed out and keep their bytes
// while the chunks grow (the later ones placed on huge-page boundaries) and
// large pieces get chunks of their own.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "editor/model/text_arena.h"

namespace quillet::editor {
namespace {

struct Piece {
    char *data;
    size_t size;
    char fill;
};

TEST(TextArena, PiecesKeepTheirBytesAcrossGrowingChunks) {
    TextArena arena;
    std::vector<Piece> pieces;
    size_t total = 0;
    // Past the largest chunk size, with a large piece now and then.
    for (size_t n = 0; total < (size_t{80} << 20); ++n) {
        const size_t size = n % 5000 == 4999 ? (size_t{1} << 19) : n % 300;
        char *data = arena.Allocate(size);
        ASSERT_EQ(data[size], '\0');
        const char fill = static_cast<char>('a' + n % 26);
        std::memset(data, fill, size);
        pieces.push_back({data, size, fill});
        total += size + 1;
    }
    for (const Piece &piece : pieces) {
        ASSERT_EQ(piece.data[piece.size], '\0');
        for (size_t i = 0; i < piece.size; ++i) ASSERT_EQ(piece.data[i], piece.fill);
    }
}

// Clear keeps the first chunk for the next text only when it is a shared
// one: a large piece's chunk is just its size, and filling it as a shared
// chunk would write past its end (which the sanitizers report).
TEST(TextArena, ClearedArenaFillsAgainWhateverItsFirstPieceWas) {
    for (const size_t first : {size_t{10}, size_t{1} << 19}) {
        TextArena arena;
        arena.Allocate(first);
        for (int round = 0; round < 3; ++round) {
            arena.Clear();
            std::vector<Piece> pieces;
            for (size_t total = 0; total < (size_t{3} << 20); total += 1001) {
                char *data = arena.Allocate(1000);
                const char fill = static_cast<char>('a' + pieces.size() % 26);
                std::memset(data, fill, 1000);
                pieces.push_back({data, 1000, fill});
            }
            for (const Piece &piece : pieces) {
                ASSERT_EQ(piece.data[piece.size], '\0');
                for (size_t i = 0; i < piece.size; ++i) ASSERT_EQ(piece.data[i], piece.fill);
            }
        }
    }
}

}  // namespace
}  // namespace quillet::editor
