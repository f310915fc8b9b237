#pragma once
// Large buffers the editor fills at once (the loaded text, its line table,
// the arena's chunks) are backed with huge pages where the system offers
// them: one page fault per 2 MiB instead of one per 4 KiB.
#include <cstddef>

namespace quillet::editor {

constexpr size_t kHugePageSize = size_t{1} << 21;

// The first huge-page boundary at or after `data`.
char *AlignToHugePage(char *data);

// A hint for a buffer not yet written: the whole 2 MiB pages inside it may
// be huge pages. Does nothing where the system has no such hint.
void AdviseHugePages(const void *data, size_t size);

}  // namespace quillet::editor
