/*
 * Turns a path into an OpenedFile by looking, opening and looking again: the name is checked,
 * opened without following links, judged by fstat and, under an exclusive lock, compared with the
 * opened file once more. A name that changed on the way starts another round with fresh
 * descriptors. The folder is kept as a descriptor, so later lookups relative to it reach the same
 * folder even if its path is renamed. The lease and version checks then tell a caller whether the
 * file it read is still the one on disk.
 */
#include "editor/app/io/opened_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "editor/app/command_error.h"
#include "platform/posix/lock_polling.h"
#include "platform/posix/system_calls.h"

namespace quillet::app {
namespace {

using posix::Calls;
using posix::UniqueFd;

// Links made and unmade by other programs between looking and opening are
// retried this many times before giving up.
constexpr int kOpenAttempts = 8;

[[noreturn]] void Fail(const std::string &name, int error) {
    throw CommandError("cannot read " + name + ": " + std::strerror(error));
}

[[noreturn]] void FailNotRegular(const std::string &name, mode_t mode) {
    throw CommandError("cannot edit " + name + ": " + FileKindName(mode) +
                       ", not a regular file");
}

struct Location {
    std::string folder;
    std::string name;
};

// The folder and final name of `path`; a path naming a folder is refused.
Location Split(const std::string &path, const std::string &shownName) {
    // "a/b.txt" gives folder "a" and name "b.txt", a bare "b.txt" gives folder ".", and "a/" has
    // an empty name and is refused as a folder.
    const std::filesystem::path parts(path);
    const std::string folder = parts.parent_path();
    const Location where{folder.empty() ? "." : folder, parts.filename()};
    if (where.name.empty() || where.name == "." || where.name == "..") {
        FailNotRegular(shownName, S_IFDIR);
    }
    return where;
}

UniqueFd OpenFolder(const std::string &folder, const std::string &shownName, const char *verb) {
    UniqueFd fd(Calls().openat(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (fd.valid()) return fd;
    // Saved at once, since building the message may change errno.
    const int error = errno;
    if (error == ENOENT) {
        throw CommandError(std::string("cannot ") + verb + " " + shownName + ": the folder " + folder +
                           " does not exist");
    }
    throw CommandError(std::string("cannot ") + verb + " " + shownName + ": the folder " + folder + ": " +
                       std::strerror(error));
}

enum class Taken { AtOnce, AfterWaiting };

bool StillWanted(const void *context, bool firstTime) {
    // The polling code takes a plain function and an untyped context, so this cast holds only as
    // long as TakeLock passes a LockWait. With no stillWanted set, the wait runs on to the
    // deadline.
    const LockWait &wait = *static_cast<const LockWait *>(context);
    return !wait.stillWanted || wait.stillWanted(firstTime);
}

// Polls, so that a holder that never lets go ends in an error, not a hang.
Taken TakeLock(int fd, const std::string &shownName, const LockWait &wait) {
    const posix::LockPolling polling{wait.deadline, std::chrono::milliseconds(20), StillWanted, &wait};
    switch (posix::PollLock(fd, polling)) {
    case posix::LockTaken::AtOnce: return Taken::AtOnce;
    case posix::LockTaken::AfterWaiting: return Taken::AfterWaiting;
    case posix::LockTaken::Failed: Fail(shownName, errno);
    case posix::LockTaken::GivenUp:
        throw LockWaitCancelled(shownName + " is locked by another program: not saved");
    case posix::LockTaken::TimedOut: break;
    }
    throw CommandError("cannot edit " + shownName + ": another program keeps it locked (waited " +
                       std::to_string(kLockLimit.count()) + " s)");
}

std::string ResolvedOnce(const std::string &path) {
    // Given a null buffer, realpath allocates the result with malloc, hence free as the deleter.
    std::unique_ptr<char, decltype(&std::free)> target(Calls().realpath(path.c_str(), nullptr), &std::free);
    if (!target) Fail(path, errno);
    return target.get();
}

}  // namespace

bool SameFile(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

const char *FileKindName(mode_t mode) {
    switch (mode & S_IFMT) {
    case S_IFREG: return "a regular file";
    case S_IFDIR: return "a folder";
    case S_IFIFO: return "a FIFO";
    case S_IFCHR: return "a character device";
    case S_IFBLK: return "a block device";
    case S_IFSOCK: return "a socket";
    case S_IFLNK: return "a symbolic link";
    default: return "of an unknown kind";
    }
}

// A link now under the name counts as another file, even one leading to the same inode, since it
// is not followed; a missing name gives false too.
bool NameStillRefersTo(int folder, const std::string &name, const struct stat &status) {
    struct stat now {};
    return Calls().fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
           SameFile(now, status);
}

OpenedFile OpenRegularFile(const std::string &path, Locking locking, const LockWait &wait) {
    // Split would call an empty path a folder, so it is reported as missing here.
    if (path.empty()) Fail(path, ENOENT);
    std::string resolved = path;
    bool followedLink = false;
    // Only rounds lost to a name turning into a link use up attempts; resolving the first link and
    // losing the name while locking give theirs back with --attempt.
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        const Location where = Split(resolved, path);
        OpenedFile opened;
        opened.shownName = path;
        opened.filePath = resolved;
        opened.folderPath = where.folder;
        opened.folder = OpenFolder(where.folder, path, "read");
        opened.name = where.name;

        // A first look, so that a device or FIFO is refused without being
        // opened; what counts is the fstat of what was opened.
        struct stat seen {};
        if (Calls().fstatat(opened.folder.get(), where.name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0) {
            Fail(path, errno);
        }
        if (S_ISLNK(seen.st_mode)) {
            // realpath leaves no links in its result, so a link here means the path changed after
            // it was resolved.
            if (followedLink) {
                resolved = path;  // replaced by a link again: start over
                followedLink = false;
                continue;
            }
            resolved = ResolvedOnce(path);
            followedLink = true;
            --attempt;
            continue;
        }
        if (!S_ISREG(seen.st_mode)) FailNotRegular(path, seen.st_mode);

        // O_NOFOLLOW makes a link put here since the look fail with ELOOP, and O_NONBLOCK keeps
        // the open from hanging on a FIFO that took the name.
        opened.file = UniqueFd(Calls().openat(opened.folder.get(), where.name.c_str(),
                                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
        if (!opened.file.valid()) {
            if (errno == ELOOP) continue;  // made a link since the look
            Fail(path, errno);
        }
        if (Calls().fstat(opened.file.get(), &opened.status) != 0) Fail(path, errno);
        if (!S_ISREG(opened.status.st_mode)) FailNotRegular(path, opened.status.st_mode);
        // Non-blocking mode was needed for the open alone, so it is taken off again before
        // anything is read.
        const int flags = Calls().fcntl(opened.file.get(), F_GETFL, 0);
        if (flags >= 0) Calls().fcntl(opened.file.get(), F_SETFL, flags & ~O_NONBLOCK);

        if (locking == Locking::Exclusive) {
            const Taken taken = TakeLock(opened.file.get(), path, wait);
            // The name may have been given to a new file meanwhile: by the
            // lock's holder taking its turn, or by another program. The new
            // file is opened, until the deadline.
            if (!NameStillRefersTo(opened.folder.get(), opened.name, opened.status)) {
                if (std::chrono::steady_clock::now() >= wait.deadline) {
                    throw CommandError("cannot edit " + path + ": other programs kept replacing it for " +
                                       std::to_string(kLockLimit.count()) + " s");
                }
                // A lock got at once means no time was spent waiting, so a short sleep keeps this
                // loop from spinning; the deadline bounds it, not the attempt count.
                if (taken == Taken::AtOnce) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                --attempt;
                continue;
            }
            // Another editor may have written it before letting go.
            if (Calls().fstat(opened.file.get(), &opened.status) != 0) Fail(path, errno);
        }
        return opened;
    }
    throw CommandError("cannot edit " + path + ": other programs keep replacing it");
}

OpenedFile OpenFolderFor(const std::string &path) {
    // The path is taken as given, with no link resolved, and `file` stays invalid, so exists() is
    // false.
    const Location where = Split(path, path);
    OpenedFile opened;
    opened.shownName = path;
    opened.filePath = path;
    opened.folderPath = where.folder;
    opened.folder = OpenFolder(where.folder, path, "write");
    opened.name = where.name;
    return opened;
}

bool FileIsMissing(const std::string &path) {
    struct stat status {};
    // A dangling link counts as existing, because the link itself is looked at.
    return Calls().fstatat(AT_FDCWD, path.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

bool SameVersion(const struct stat &a, const struct stat &b) {
    // Change time is left out, so a chmod alone leaves the version the same, while Untouched
    // notices it.
    return SameFile(a, b) && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
           a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

Lease TakeReadLease(OpenedFile &file) {
    if (Calls().fcntl(file.file.get(), F_SETLEASE, F_RDLCK) == 0) {
        file.leased = true;
        return Lease::Taken;
    }
    // The kernel answers EAGAIN when the file is open for writing somewhere; other errors mean
    // only that no lease is to be had.
    return errno == EAGAIN ? Lease::OthersWriting : Lease::Unavailable;
}

bool LeaseStillHeld(const OpenedFile &file) {
    // Without a lease this is true, which then says nothing about writers.
    return !file.leased || Calls().fcntl(file.file.get(), F_GETLEASE, 0) == F_RDLCK;
}

// SIGIO would end the process by default. The action is set for the whole process, so overlapping
// objects must be destroyed in reverse order to put the right one back.
IgnoringLeaseBreaks::IgnoringLeaseBreaks() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGIO, &ignore, &saved_);
}

IgnoringLeaseBreaks::~IgnoringLeaseBreaks() { sigaction(SIGIO, &saved_, nullptr); }

bool Untouched(const struct stat &a, const struct stat &b) {
    return SameVersion(a, b) && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
           a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

bool IsReadOnly(const OpenedFile &file) {
    if (!file.exists()) return false;
    // Tested before asking the system, because root passes the access check even when no write bit
    // is set.
    if ((file.status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    return Calls().faccessat(file.folder.get(), file.name.c_str(), W_OK, AT_EACCESS) != 0;
}

}  // namespace quillet::app
