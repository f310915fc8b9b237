#pragma once
// Checkpoints along one long line: every kSpacing bytes or so, a cluster
// start with its cell and its character count, found in one walk. A walk
// to a place on the line then starts at the nearest checkpoint before it,
// so the cost of a look-up does not grow with the line.
#include <string_view>
#include <vector>

#include "editor/text/screen_cells.h"

namespace quillet::text {

struct CellCheckpoint {
    CellPoint point;
    int chars = 0;  // characters before point.byte
};

class CellCheckpoints {
public:
    static constexpr int kSpacing = 4096;

    // Walks the line once; the text's bytes are not kept.
    void Build(std::string_view text, int tabSize);
    // The whole line is printable ASCII: bytes, characters and cells are one.
    bool Plain() const { return plain_; }
    int LineCells() const { return lineCells_; }
    // The last checkpoint at or before byte `byte`, or cell `cell`.
    CellCheckpoint AtByte(int byte) const;
    CellCheckpoint AtCell(int cell) const;

private:
    std::vector<CellCheckpoint> points_;  // points_[0] is the line's start
    bool plain_ = true;
    int lineCells_ = 0;
    int length_ = 0;
};

}  // namespace quillet::text
