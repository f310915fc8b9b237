/*
 * Reads a descriptor to its end into one growing buffer, then hands the storage to a ByteBuffer.
 * ReadInput opens the path or picks standard input, takes its status and passes both to
 * ReadAllBytes. The status only sizes the first buffer and allows early refusal; the loop itself
 * enforces the limit, so streams and files that grow are covered too.
 */
#include "editor/app/io/bounded_read.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "editor/app/command_error.h"
#include "platform/posix/system_calls.h"
#include "platform/posix/unique_fd.h"
#include "editor/model/huge_pages.h"

namespace quillet::app {
namespace {

constexpr size_t kFirstChunk = size_t{1} << 16;

[[noreturn]] void FailRead(const std::string &name, int error) {
    throw CommandError("cannot read " + name + ": " + std::strerror(error));
}

[[noreturn]] void FailTooLarge(const std::string &name, size_t limit) {
    throw CommandError(name + " is too large: more than " + std::to_string(limit) +
                       " bytes, the most the editor holds");
}

}  // namespace

editor::ByteBuffer ReadAllBytes(int fd, const struct stat &status, const std::string &name,
                                size_t limit) {
    const bool regular = S_ISREG(status.st_mode);
    if (S_ISDIR(status.st_mode)) FailRead(name, EISDIR);
    // The sign is tested before the cast, which would turn a negative size into a huge one.
    if (regular && status.st_size > 0 && static_cast<uintmax_t>(status.st_size) > limit) {
        FailTooLarge(name, limit);
    }
    // A regular file is read in one go; a stream grows the buffer as it
    // comes. The capacity leaves one byte for the read that finds the end
    // (or the byte past the limit) and one for the model's NUL.
    const size_t expected = regular ? static_cast<size_t>(status.st_size) : 0;
    const size_t ceiling = limit + 2;
    // A 100,000-byte file gets 100,002 bytes: the text, a slot for the read that finds the end,
    // and the NUL. An empty file or a stream starts with 65,536.
    size_t capacity = std::min(std::max(expected + 2, kFirstChunk), ceiling);
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    editor::AdviseHugePages(data.get(), capacity);
    size_t used = 0;
    for (;;) {
        // Growing here keeps the next read's size above zero; a zero-size read would return 0 and
        // pass for the end. `larger` always exceeds `capacity`, because a full buffer at the
        // ceiling would hold limit + 1 bytes and has already been refused.
        if (used == capacity - 1) {
            const size_t larger = std::min(capacity * 2, ceiling);
            auto grown = std::make_unique_for_overwrite<char[]>(larger);
            std::memcpy(grown.get(), data.get(), used);
            data = std::move(grown);
            capacity = larger;
        }
        const ssize_t got = posix::Calls().read(fd, data.get() + used, capacity - 1 - used);
        if (got < 0) {
            // A signal interrupted the read before any byte arrived, so it is simply repeated.
            if (errno == EINTR) continue;
            FailRead(name, errno);
        }
        if (got == 0) break;
        used += static_cast<size_t>(got);
        if (used > limit) FailTooLarge(name, limit);
    }
    return editor::ByteBuffer::Own(std::move(data), used);
}

editor::ByteBuffer ReadInput(const std::string &path) {
    const bool standardInput = path == "-";
    const std::string name = standardInput ? "standard input" : path;
    // Stays empty for standard input, whose descriptor is not this function's to own.
    posix::UniqueFd opened;
    if (!standardInput) {
        opened = posix::UniqueFd(posix::Calls().openat(AT_FDCWD, path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC, 0));
        if (!opened.valid()) FailRead(name, errno);
    }
    const int fd = standardInput ? STDIN_FILENO : opened.get();
    struct stat status {};
    if (posix::Calls().fstat(fd, &status) != 0) FailRead(name, errno);
    return ReadAllBytes(fd, status, name);
}

}  // namespace quillet::app
