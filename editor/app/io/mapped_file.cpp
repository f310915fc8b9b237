#include "editor/app/io/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "editor/app/command_error.h"
#include "editor/app/io/file_bytes.h"

namespace quillet::app {
editor::ByteBuffer MapDescriptorBytes(int fd, const std::string &name) {
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        throw CommandError("cannot read " + name + ": " + std::strerror(errno));
    }
    if (!S_ISREG(status.st_mode) || status.st_size <= 0) return ReadDescriptorBytes(fd, name);
    const auto size = static_cast<size_t>(status.st_size);
    // Populated at once: one pass over the page cache rather than a fault a page.
    void *data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (data == MAP_FAILED) return ReadDescriptorBytes(fd, name);
    madvise(data, size, MADV_SEQUENTIAL);
    std::shared_ptr<const void> mapping(data, [size](const void *start) {
        munmap(const_cast<void *>(start), size);
    });
    return editor::ByteBuffer::Keep(static_cast<const char *>(data), size, std::move(mapping));
}

editor::ByteBuffer MapFileBytes(const std::string &path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw CommandError("cannot read " + path + ": " + std::strerror(errno));
    try {
        editor::ByteBuffer bytes = MapDescriptorBytes(fd, path);
        close(fd);
        return bytes;
    } catch (...) {
        close(fd);
        throw;
    }
}

}  // namespace quillet::app
