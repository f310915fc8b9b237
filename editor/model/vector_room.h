#pragma once
// Growing a vector ahead of time, so the insertions that follow cannot fail.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace quillet::editor {

// Keeps the doubling growth that reserve(size() + extra) alone would lose.
template <class T>
void ReserveRoom(std::vector<T> &items, size_t extra) {
    if (items.capacity() - items.size() >= extra) return;
    items.reserve(std::max(items.capacity() * 2, items.size() + extra));
}

}  // namespace quillet::editor
