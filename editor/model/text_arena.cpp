#include "editor/model/text_arena.h"

#include <algorithm>

#include "editor/model/huge_pages.h"

namespace quillet::editor {

char *TextArena::AllocateInNewChunk(size_t size) {
    const size_t need = size + 1;
    const bool large = need > kChunkSize / 4;
    if (chunks_.empty()) firstShared_ = !large;
    char *piece;
    if (large) {
        // A large piece gets a chunk of its own; the current chunk stays in use.
        chunks_.push_back(std::make_unique_for_overwrite<char[]>(need));
        piece = chunks_.back().get();
    } else {
        // Chunks grow as edits pile up, so a large batch takes few of them.
        // From the third on they start on a huge-page boundary (the bytes
        // skipped are never touched, so never take memory).
        const size_t growth = std::min<size_t>(chunks_.size(), kChunkGrowth);
        const size_t chunkSize = kChunkSize << growth;
        const size_t slack = growth >= 2 ? kHugePageSize : 0;
        if (chunks_.empty() && spare_ != nullptr) {
            chunks_.push_back(std::move(spare_));
        } else {
            chunks_.push_back(std::make_unique_for_overwrite<char[]>(chunkSize + slack));
        }
        piece = slack != 0 ? AlignToHugePage(chunks_.back().get()) : chunks_.back().get();
        AdviseHugePages(piece, chunkSize);
        next_ = piece + need;
        left_ = chunkSize - need;
    }
    piece[size] = '\0';
    return piece;
}

void TextArena::Clear() {
    // The first chunk is kept for the next text when it is a shared one
    // (a large piece has a chunk of its own, of its own size).
    if (!chunks_.empty() && firstShared_) spare_ = std::move(chunks_.front());
    chunks_.clear();
    next_ = nullptr;
    left_ = 0;
}

}  // namespace quillet::editor
