#pragma once
// Storage for edited lines. Pieces never move once handed out, so a line's
// old characters stay readable for the undo journal and while a new version
// is built from them; everything is released together by Clear(), which
// keeps the first chunk's memory for the next text.
#include <cstddef>
#include <memory>
#include <vector>

namespace quillet::editor {

class TextArena {
public:
    // Room for `size` characters, followed by a NUL the arena writes.
    char *Allocate(size_t size) {
        if (size >= left_) return AllocateInNewChunk(size);
        char *piece = next_;
        next_ += size + 1;
        left_ -= size + 1;
        piece[size] = '\0';
        return piece;
    }
    void Clear();

private:
    static constexpr size_t kChunkSize = size_t{1} << 20;
    // Chunk n is kChunkSize << min(n, kChunkGrowth) bytes: at most 64 MiB.
    static constexpr size_t kChunkGrowth = 6;

    char *AllocateInNewChunk(size_t size);

    std::vector<std::unique_ptr<char[]>> chunks_;
    std::unique_ptr<char[]> spare_;  // the first chunk, kept by Clear()
    bool firstShared_ = false;       // chunks_[0] is a shared chunk, not one piece's
    char *next_ = nullptr;
    size_t left_ = 0;
};

}  // namespace quillet::editor
