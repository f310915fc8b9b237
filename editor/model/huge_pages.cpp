/*
 * Rounds a buffer's start up and its end down to 2 MiB boundaries, so that the kernel is advised
 * only about huge pages lying wholly inside it.
 */
#include "editor/model/huge_pages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace quillet::editor {

namespace {

constexpr uintptr_t kHugePageMask = kHugePageSize - 1;

uintptr_t RoundUp(uintptr_t address) { return (address + kHugePageMask) & ~kHugePageMask; }

}  // namespace

char *AlignToHugePage(char *data) {
    const uintptr_t address = reinterpret_cast<uintptr_t>(data);
    return data + (RoundUp(address) - address);
}

void AdviseHugePages(const void *data, size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const uintptr_t start = RoundUp(reinterpret_cast<uintptr_t>(data));
    const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + size) & ~kHugePageMask;
    // A buffer without one whole huge page inside leaves nothing between the two. The result is
    // ignored, since this is only a hint.
    if (start < end) madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

}  // namespace quillet::editor
