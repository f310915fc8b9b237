#include "editor/model/text_arena.h"

namespace quillet::editor {

char *TextArena::AllocateInNewChunk(size_t size) {
    const size_t need = size + 1;
    char *piece;
    if (need > kChunkSize / 4) {
        // A large piece gets a chunk of its own; the current chunk stays in use.
        chunks_.push_back(std::make_unique_for_overwrite<char[]>(need));
        piece = chunks_.back().get();
    } else {
        chunks_.push_back(std::make_unique_for_overwrite<char[]>(kChunkSize));
        piece = chunks_.back().get();
        next_ = piece + need;
        left_ = kChunkSize - need;
    }
    piece[size] = '\0';
    return piece;
}

void TextArena::Clear() {
    chunks_.clear();
    next_ = nullptr;
    left_ = 0;
}

}  // namespace quillet::editor
