/*
 * Works out an edited line without touching its characters. The constructor starts with the base
 * as one piece and applies each edit by splitting, inserting and dropping pieces; AssembleInto
 * then copies them out in order. A column refers to the line as the edits before it left it, so
 * their order matters. Pieces only point at the base and the edits' texts, which must outlive
 * them.
 */
#include "editor/model/line_ops.h"

#include <algorithm>

namespace quillet::editor {

int64_t LengthAfter(int64_t baseLength, std::span<const LineOp> ops) {
    int64_t length = baseLength;
    for (const LineOp &op : ops) {
        if (op.kind == LineOp::Kind::Insert) {
            // Padding counts too: length 3 with 2 characters inserted at column 5 gives 7.
            length = std::max<int64_t>(length, op.column) + op.count;
        } else {
            length -= op.count;
        }
    }
    return length;
}

LinePieces::LinePieces(std::string_view base, std::span<const LineOp> ops) {
    if (!base.empty()) pieces_[count_++] = {base.data(), base.size()};
    length_ = base.size();
    for (const LineOp &op : ops) {
        const auto column = static_cast<size_t>(op.column);
        const auto count = static_cast<size_t>(op.count);
        if (op.kind == LineOp::Kind::Insert) {
            if (column > length_) {
                pieces_[count_++] = {nullptr, column - length_};
                length_ = column;
            }
            InsertPiece(SplitAt(column), {op.text, count});
        } else {
            // Deleting 3 at column 2 of "abcdef" splits it into "ab", "cde", "f", and "f" moves
            // down over "cde". The second split lies at or after the first, so `first` stays
            // valid. The deleted range must lie within the line.
            const size_t first = SplitAt(column);
            const size_t last = SplitAt(column + count);
            std::copy(pieces_.begin() + static_cast<std::ptrdiff_t>(last),
                      pieces_.begin() + static_cast<std::ptrdiff_t>(count_),
                      pieces_.begin() + static_cast<std::ptrdiff_t>(first));
            count_ -= last - first;
            length_ -= count;
        }
    }
}

size_t LinePieces::SplitAt(size_t column) {
    size_t start = 0;
    for (size_t i = 0; i < count_; ++i) {
        if (start == column) return i;
        const LinePiece piece = pieces_[i];
        if (column < start + piece.length) {
            const size_t head = column - start;
            pieces_[i].length = head;
            InsertPiece(i + 1, {piece.data == nullptr ? nullptr : piece.data + head,
                                piece.length - head});
            length_ -= piece.length - head;  // InsertPiece counted it again
            return i + 1;
        }
        start += piece.length;
    }
    // The column is the line's end: the index is where a new piece is appended.
    return count_;
}

void LinePieces::InsertPiece(size_t at, LinePiece piece) {
    // Copied from the back because the ranges overlap by all but one place.
    std::copy_backward(pieces_.begin() + static_cast<std::ptrdiff_t>(at),
                       pieces_.begin() + static_cast<std::ptrdiff_t>(count_),
                       pieces_.begin() + static_cast<std::ptrdiff_t>(count_ + 1));
    pieces_[at] = piece;
    ++count_;
    length_ += piece.length;
}

void LinePieces::AssembleInto(std::string &out) const {
    out.resize(length_);
    char *at = out.data();
    for (const LinePiece &piece : pieces()) {
        if (piece.data == nullptr) {
            std::memset(at, ' ', piece.length);
        } else {
            std::memcpy(at, piece.data, piece.length);
        }
        at += piece.length;
    }
}

}  // namespace quillet::editor
