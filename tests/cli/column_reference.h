#pragma once
// What commenting a column block should give, worked out apart from the
// editor's code: characters and their widths as the C library sees them
// (mbrtowc and wcwidth in the C.UTF-8 locale), a tab to the next stop, a
// control byte as ^X in two cells, a byte outside UTF-8 in one cell, a
// character of no width with the one before it.
#include <string>

namespace quillet::testing {

struct ColumnComment {
    int firstLine = 0;  // lines from 0, both included
    int lastLine = 0;
    int left = 0;  // screen cells from 0: [left, right)
    int right = 0;
    int tabSize = 8;
    std::string begin;
    std::string end;  // empty for a kind with one marker
};

// `text` with every line of the block commented: `begin` before the first
// character the rectangle covers in whole or in part, `end` after the last;
// a line that ends inside the rectangle or before it is padded with spaces
// up to the marker that lies past its end.
std::string CommentColumns(const std::string &text, const ColumnComment &block);

}  // namespace quillet::testing
