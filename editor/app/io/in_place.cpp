#include "editor/app/io/in_place.h"

#include <cerrno>
#include <cstring>
#include <exception>

#include "editor/app/command_error.h"
#include "editor/app/io/bounded_read.h"
#include "editor/app/io/file_ops.h"
#include "editor/app/io/opened_file.h"

namespace quillet::app {

Replacement EditInPlace(
    const std::string &path,
    const std::function<ContentWriter(const OpenedFile &, editor::ByteBuffer)> &edit) {
    const OpenedFile file = OpenRegularFile(path, Locking::Exclusive);
    RemoveStaleTemporaries(file.folder.get(), file.name);
    const ContentWriter write = edit(file, ReadAllBytes(file.file.get(), file.status, path));
    return ReplaceContent(file, write);
}

namespace {

bool SameStatus(const struct stat &a, const struct stat &b) {
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
           a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

}  // namespace

Replacement EditInPlaceStreamed(
    const std::string &path,
    const std::function<bool(const OpenedFile &file, std::FILE *out)> &edit) {
    const OpenedFile file = OpenRegularFile(path, Locking::Exclusive);
    RemoveStaleTemporaries(file.folder.get(), file.name);
    // What `edit` throws is raised once the layer has dropped the new file.
    std::exception_ptr failure;
    const auto write = [&](std::FILE *out) {
        try {
            if (!edit(file, out)) return false;
            struct stat now {};
            if (Ops().fstat(file.file.get(), &now) != 0) {
                throw CommandError("cannot read " + path + ": " + std::strerror(errno));
            }
            if (!SameStatus(now, file.status)) throw CommandError(path + " changed while it was read");
            return true;
        } catch (...) {
            failure = std::current_exception();
            errno = EIO;
            return false;
        }
    };
    try {
        return ReplaceContent(file, write);
    } catch (const CommandError &) {
        if (failure) std::rethrow_exception(failure);
        throw;
    }
}

}  // namespace quillet::app
