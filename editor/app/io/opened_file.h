#pragma once
// A file opened once for editing: the descriptor everything is read from,
// what fstat said about it, and the folder (a descriptor) and name under
// which it is replaced. A symbolic link is resolved once, to its target; the
// final name is opened without following links, so the file read is the
// file whose name is replaced.
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <string>

#include "editor/app/command_error.h"
#include "platform/posix/unique_fd.h"

namespace quillet::app {

// The wait for another program's lock was given up by the user.
class LockWaitCancelled : public CommandError {
public:
    using CommandError::CommandError;
};

struct OpenedFile {
    std::string shownName;  // as the user gave it, for messages
    std::string filePath;   // the file's own path: the target, for a link
    std::string folderPath; // of `folder`, for messages
    posix::UniqueFd folder; // holds `name`
    std::string name;       // a single name within `folder`
    posix::UniqueFd file;   // read-only; not valid for a file yet to be made
    struct stat status {};  // of `file`
    bool leased = false;    // `file` holds a read lease (TakeReadLease)

    bool exists() const { return file.valid(); }
};

enum class Locking { None, Exclusive };

// How long another holder of a file's lock is waited for.
constexpr std::chrono::seconds kLockLimit{60};

struct LockWait {
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + kLockLimit;
    // Called now and then while the lock is held by another; false gives up
    // (LockWaitCancelled). Called with true the first time.
    std::function<bool(bool firstTime)> stillWanted;
};

// Opens a regular file: anything else (FIFO, device, socket, folder) is
// refused before it is read. With Locking::Exclusive the file is held under
// an advisory lock, taken once the name is seen to still refer to the locked
// file, and kept until the OpenedFile goes; a file replaced by the lock's
// previous holder is opened again, until `wait.deadline`. Throws
// CommandError.
OpenedFile OpenRegularFile(const std::string &path, Locking locking, const LockWait &wait = {});

// The folder a new file at `path` goes into; `file` is not valid.
OpenedFile OpenFolderFor(const std::string &path);

enum class Lease { Taken, Unavailable, OthersWriting };

// A read lease on the opened file: refused while any process has it open
// for writing, and broken (F_GETLEASE no longer F_RDLCK) once one opens it
// so. Unavailable where leases are not (another owner without CAP_LEASE,
// some file systems). Lease breaks must not kill: see IgnoringLeaseBreaks.
Lease TakeReadLease(OpenedFile &file);

// Whether the lease taken is still whole: nobody opened the file to write.
bool LeaseStillHeld(const OpenedFile &file);

// While one lives, the signal a lease break sends (SIGIO) is ignored.
class IgnoringLeaseBreaks {
public:
    IgnoringLeaseBreaks();
    ~IgnoringLeaseBreaks();
    IgnoringLeaseBreaks(const IgnoringLeaseBreaks &) = delete;
    IgnoringLeaseBreaks &operator=(const IgnoringLeaseBreaks &) = delete;

private:
    struct sigaction saved_ {};
};

// True when the file does not exist (as opposed to existing unreadably).
bool FileIsMissing(const std::string &path);

// Whether `name` in `folder` is still the file `status` describes.
bool NameStillRefersTo(int folder, const std::string &name, const struct stat &status);

// The same file: device and inode.
bool SameFile(const struct stat &a, const struct stat &b);

// The same file with the same size and modification time.
bool SameVersion(const struct stat &a, const struct stat &b);

// SameVersion, and the same change time: nothing written, truncated or
// renamed since `a` was taken.
bool Untouched(const struct stat &a, const struct stat &b);

// The file cannot be written by this user, or has no write bit at all.
bool IsReadOnly(const OpenedFile &file);

// What a file is, in words ("a FIFO", "a folder", ...).
const char *FileKindName(mode_t mode);

}  // namespace quillet::app
