/*
 * Walks a line once, noting byte, cell and character positions at intervals, so that a lookup by
 * byte or by cell can start from a point close before it.
 */
#include "editor/text/cell_checkpoints.h"

#include <algorithm>

#include "editor/text/utf8_chars.h"

namespace quillet::text {

void CellCheckpoints::Build(std::string_view text, int tabSize) {
    points_.assign(1, CellCheckpoint{});
    plain_ = IsPlainAscii(text);
    const int length = static_cast<int>(text.size());
    length_ = length;
    // Here byte, cell and character numbers are equal, so lookups compute their point and need
    // none stored.
    if (plain_) {
        lineCells_ = length;
        return;
    }
    CellCheckpoint at;
    while (at.point.byte < length) {
        const CellChar cluster = ClusterAt(text, at.point.byte, at.point.cell, tabSize);
        const int next = at.point.byte + cluster.bytes;
        at.chars += CharOfByte(text.substr(static_cast<size_t>(at.point.byte)), cluster.bytes);
        at.point = {next, at.point.cell + cluster.cells};
        // Points fall on cluster starts at least kSpacing bytes apart, never at the text's end.
        if (next < length && next - points_.back().point.byte >= kSpacing) points_.push_back(at);
    }
    lineCells_ = at.point.cell;
}

CellCheckpoint CellCheckpoints::AtByte(int byte) const {
    if (plain_) {
        const int at = std::clamp(byte, 0, length_);
        return {{at, at}, at};
    }
    const auto after = std::upper_bound(points_.begin(), points_.end(), byte,
                                        [](int b, const CellCheckpoint &p) { return b < p.point.byte; });
    // With points at bytes 0, 70 and 140, byte 100 gives the one at 70; a non-plain line needs
    // `byte` >= 0.
    return *(after - 1);
}

CellCheckpoint CellCheckpoints::AtCell(int cell) const {
    if (plain_) {
        const int at = std::clamp(cell, 0, length_);
        return {{at, at}, at};
    }
    // Should points share a cell, the last of them is taken.
    const auto after = std::upper_bound(points_.begin(), points_.end(), cell,
                                        [](int c, const CellCheckpoint &p) { return c < p.point.cell; });
    return *(after - 1);
}

}  // namespace quillet::text
