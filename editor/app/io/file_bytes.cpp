#include "editor/app/io/file_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "editor/app/command_error.h"
#include "editor/model/huge_pages.h"

namespace quillet::app {
namespace {

[[noreturn]] void ThrowReadError(const std::string &name, int error) {
    throw CommandError("cannot read " + name + ": " + std::strerror(error));
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

editor::ByteBuffer ReadDescriptorBytes(int fd, const std::string &name) {
    struct stat status {};
    if (fstat(fd, &status) != 0) ThrowReadError(name, errno);
    if (S_ISDIR(status.st_mode)) ThrowReadError(name, EISDIR);
    // A regular file is read in one go; a pipe grows the buffer as it comes.
    // The storage starts unwritten (every byte kept is read into it), with
    // room for the file, one byte more so that the read finding the end has
    // room, and the model's NUL.
    const size_t expected = S_ISREG(status.st_mode) ? static_cast<size_t>(status.st_size) : 0;
    size_t capacity = std::max<size_t>(expected + 2, size_t{1} << 16);
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    editor::AdviseHugePages(data.get(), capacity);
    size_t used = 0;
    for (;;) {
        if (used == capacity - 1) {
            auto larger = std::make_unique_for_overwrite<char[]>(capacity * 2);
            std::memcpy(larger.get(), data.get(), used);
            data = std::move(larger);
            capacity *= 2;
        }
        const ssize_t got = read(fd, data.get() + used, capacity - 1 - used);
        if (got < 0) {
            if (errno == EINTR) continue;
            ThrowReadError(name, errno);
        }
        if (got == 0) break;
        used += static_cast<size_t>(got);
    }
    return editor::ByteBuffer::Own(std::move(data), used);
}

editor::ByteBuffer ReadFileBytes(const std::string &path) {
    const Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) ThrowReadError(path, errno);
    return ReadDescriptorBytes(file.get(), path);
}

bool FileIsMissing(const std::string &path) {
    struct stat status {};
    return lstat(path.c_str(), &status) != 0 && errno == ENOENT;
}

}  // namespace quillet::app
