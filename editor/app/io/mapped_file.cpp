/*
 * Maps a large regular file and hands the pages to a ByteBuffer, or returns nothing so that the
 * caller reads the file instead.
 */
#include "editor/app/io/mapped_file.h"

#include <sys/mman.h>

#include <memory>

#include "editor/app/io/bounded_read.h"

namespace quillet::app {

std::optional<editor::ByteBuffer> MapRegularFile(int fd, const struct stat &status) {
    constexpr off_t kSmallestMapped = off_t{1} << 20;
    if (!S_ISREG(status.st_mode) || status.st_size < kSmallestMapped ||
        static_cast<size_t>(status.st_size) > kMaxTextBytes) {
        return std::nullopt;
    }
    const auto size = static_cast<size_t>(status.st_size);
    // Populated at once: one pass over the page cache rather than a fault a page.
    void *data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (data == MAP_FAILED) return std::nullopt;
    madvise(data, size, MADV_SEQUENTIAL);
    // The deleter carries the size because munmap needs the length; the mapping outlives fd, and
    // unmapping waits for the last owner of this pointer.
    std::shared_ptr<const void> mapping(data, [size](const void *start) {
        munmap(const_cast<void *>(start), size);
    });
    return editor::ByteBuffer::Keep(static_cast<const char *>(data), size, std::move(mapping));
}

}  // namespace quillet::app
