/*
 * Replaces a file by filling a temporary neighbour and renaming it over the target. The target and
 * the file whose attributes serve as model are settled first, then mode and owner are set, the
 * caller writes the text, and it is flushed and synced before the rename. The first error is
 * carried in `error` to one place, which removes the temporary and throws. The folder is synced
 * last.
 */
#include "editor/app/io/atomic_write.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "editor/app/command_error.h"

namespace quillet::app {
namespace {

[[noreturn]] void ThrowWriteError(const std::string &path, int error) {
    throw CommandError("cannot write " + path + ": " + std::strerror(error));
}

// The file a write to `path` should replace: the target of a link.
std::string ReplacedFile(const std::string &path) {
    struct stat status {};
    // A path that cannot be examined is returned as it is, leaving the caller's stat to judge it;
    // a link whose target does not resolve is an error.
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    std::unique_ptr<char, decltype(&std::free)> target(realpath(path.c_str(), nullptr), &std::free);
    if (!target) ThrowWriteError(path, errno);
    return target.get();
}

std::string FolderOf(const std::string &path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

mode_t NewFileMode() {
    // The mask can only be read by setting it, so the second call puts it back. A mask of 022
    // gives 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Makes the rename itself durable; a folder that cannot be synced is no
// reason to report the write as failed.
void SyncFolder(const std::string &folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

void WriteFileAtomically(const std::string &path, const std::function<bool(std::FILE *)> &write,
                         const std::string &attributesOf) {
    const std::string target = attributesOf.empty() ? ReplacedFile(path) : path;
    struct stat old {};
    const std::string &model = attributesOf.empty() ? target : attributesOf;
    const bool exists = stat(model.c_str(), &old) == 0;
    // A missing target just means a new file, but a missing `attributesOf` file leaves no mode to
    // copy, so it fails.
    if (!exists && (errno != ENOENT || !attributesOf.empty())) ThrowWriteError(path, errno);

    const std::string folder = FolderOf(target);
    // Without a slash, npos + 1 wraps to 0 and the whole path is the name: "a.txt" gives
    // "./.a.txt.XXXXXX".
    const std::string name = target.substr(target.rfind('/') + 1);
    std::string temporary = folder + "/." + name + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) ThrowWriteError(path, errno);

    int error = 0;
    // mkostemp creates the file as 0600, so a new file needs its ordinary mode set too.
    if (fchmod(fd, exists ? old.st_mode & 07777 : NewFileMode()) != 0) error = errno;
    if (exists && error == 0 && (old.st_uid != geteuid() || old.st_gid != getegid())) {
        // Keeping the owner needs privileges; the group often works alone.
        if (fchown(fd, old.st_uid, old.st_gid) != 0 &&
            fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
            // Neither: the new file belongs to the writer.
        }
    }
    std::FILE *file = error == 0 ? fdopen(fd, "wb") : nullptr;
    if (file == nullptr) {
        if (error == 0) error = errno;
        close(fd);
    } else {
        // Cleared so that a `write` returning false without setting errno is reported as EIO, not
        // as some earlier error.
        errno = 0;
        if (!write(file) || std::fflush(file) != 0) error = errno != 0 ? errno : EIO;
        if (error == 0 && fsync(fileno(file)) != 0) error = errno;
        if (std::fclose(file) != 0 && error == 0) error = errno;
    }
    if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        unlink(temporary.c_str());
        ThrowWriteError(path, error);
    }
    SyncFolder(folder);
}

}  // namespace quillet::app
