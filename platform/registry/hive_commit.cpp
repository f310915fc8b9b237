#include "platform/registry/hive_commit.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/posix/durable_replace.h"
#include "platform/posix/inode_flags.h"
#include "platform/posix/system_calls.h"
#include "platform/posix/unique_fd.h"
#include "platform/registry/hive_lock.h"
#include "platform/registry/hive_place.h"

namespace {

using quillet::posix::Calls;
using quillet::posix::DurableReplace;
using quillet::posix::kInodeFlagCount;
using quillet::posix::KeepInodeFlags;
using quillet::posix::SystemCalls;
using quillet::posix::UniqueFd;

constexpr mode_t kNewFileMode = 0600;
constexpr quillet::posix::FreshNames kFreshNames = {10, "abcdefghijklmnopqrstuvwxyz0123456789", 16,
                                                   false};

bool Fail(HiveFailure *failure, HiveFailureReason reason, int error) {
    *failure = HiveFailureOf(reason, error);
    return false;
}

// The lock file, never through a link, never anything but a regular file.
bool OpenLock(const HivePlace &place, UniqueFd *lock, HiveFailure *failure) {
    const SystemCalls &files = Calls();
    const std::string name = place.name + ".lock";
    lock->Reset(files.openat(place.folderFd, name.c_str(),
                             O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                             kNewFileMode));
    if (!lock->valid()) return Fail(failure, kHiveLockUnusable, errno);
    struct stat status;
    if (files.fstat(lock->get(), &status) != 0) return Fail(failure, kHiveLockUnusable, errno);
    if (!S_ISREG(status.st_mode)) return Fail(failure, kHiveLockUnusable, 0);
    // One the superuser just made goes to the folder's owner, who must be
    // able to take it later.
    if (geteuid() == 0 && status.st_uid == 0 && place.folderStatus.st_uid != 0 &&
        status.st_size == 0)
        files.fchown(lock->get(), place.folderStatus.st_uid, place.folderStatus.st_gid);
    return true;
}

// The hive as it is now, under the lock: `hive` holds none when there is
// none yet.
bool OpenCurrent(const HivePlace &place, UniqueFd *hive, struct stat *status,
                 HiveFailure *failure) {
    const SystemCalls &files = Calls();
    hive->Reset(files.openat(place.folderFd, place.name.c_str(),
                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0));
    if (!hive->valid()) {
        if (errno == ENOENT) return true;
        // A link now where a file was when the links were followed.
        if (errno == ELOOP) return Fail(failure, kHiveLinkRefused, 0);
        return Fail(failure, kHiveCannotOpen, errno);
    }
    if (files.fstat(hive->get(), status) != 0) return Fail(failure, kHiveCannotRead, errno);
    if (!S_ISREG(status->st_mode)) return Fail(failure, kHiveNotAFile, 0);
    return true;
}

// In a folder only its owner can write, "<hive>.tmp" is ours: one found
// there is left from a writer that died and is made afresh. In a folder
// others can write, the name is a fresh unguessable one each time.
bool CreateTemporary(const HivePlace &place, DurableReplace *out) {
    if (place.shared) return out->CreateFresh(place.name + ".tmp.", kFreshNames, kNewFileMode);
    const std::string name = place.name + ".tmp";
    if (out->CreateNamed(name, kNewFileMode)) return true;
    return errno == EEXIST && Calls().unlinkat(place.folderFd, name.c_str(), 0) == 0 &&
           out->CreateNamed(name, kNewFileMode);
}

// Whom a new file belongs to: the user, or the folder's owner when the
// superuser makes it.
bool MadeForFoldersOwner(const HivePlace &place) { return geteuid() == 0 && place.folderStatus.st_uid != 0; }
uid_t NewFileOwner(const HivePlace &place) { return MadeForFoldersOwner(place) ? place.folderStatus.st_uid : geteuid(); }

// The owner, group and mode of the file replaced, or a new file's.
bool KeepOwnerAndMode(int fd, const HivePlace &place, const struct stat *old,
                      HiveFailure *failure) {
    const SystemCalls &files = Calls();
    uid_t owner = old != nullptr ? old->st_uid : NewFileOwner(place);
    gid_t group = old != nullptr ? old->st_gid : getegid();
    if (old == nullptr && MadeForFoldersOwner(place)) group = place.folderStatus.st_gid;
    if ((owner != geteuid() || group != getegid()) &&
        files.fchown(fd, owner != geteuid() ? owner : static_cast<uid_t>(-1),
                          group != getegid() ? group : static_cast<gid_t>(-1)) != 0)
        return Fail(failure, kHiveCannotKeepOwner, errno);
    const mode_t mode = old != nullptr ? (old->st_mode & 07777) : kNewFileMode;
    if (files.fchmod(fd, mode) != 0) return Fail(failure, kHiveCannotWrite, errno);
    return true;
}

// One edit from `in` (-1: no hive yet) to `out`.
bool Rewrite(int in, int out, const HiveEdit &edit, bool *keyExisted, bool *changed,
             HiveFailure *failure) {
    HiveSource source;
    HiveSink sink;
    if (in >= 0) HiveSourceFromFd(&source, in);
    HiveSinkToFd(&sink, out);
    HiveEditOutcome outcome{};
    errno = 0;
    const HiveStatus status = HiveRewrite(in >= 0 ? &source : nullptr, &sink, &edit, &outcome);
    const int error = errno != 0 ? errno : EIO;
    if (keyExisted != nullptr) *keyExisted = outcome.keyExisted;
    if (outcome.changed) *changed = true;
    switch (status) {
    case kHiveOk: return true;
    case kHiveMalformed: return Fail(failure, kHiveMalformedFile, 0);
    case kHiveReadFailed: return Fail(failure, kHiveCannotRead, error);
    case kHiveWriteFailed: return Fail(failure, kHiveCannotWrite, error);
    }
    return false;
}

// Every edit in turn; all but the last go to anonymous files in memory.
bool WriteEdits(int hive, int out, const HiveEdit *edits, size_t count, bool *keyExisted,
                bool *changed, HiveFailure *failure) {
    UniqueFd previous;
    int in = hive;
    for (size_t i = 0; i < count; ++i) {
        UniqueFd middle;
        const bool last = i + 1 == count;
        if (!last) {
            middle.Reset(Calls().memfd_create("quillet-hive", MFD_CLOEXEC));
            if (!middle.valid()) return Fail(failure, kHiveCannotWrite, errno);
        }
        if (!Rewrite(in, last ? out : middle.get(), edits[i], i == 0 ? keyExisted : nullptr, changed,
                     failure))
            return false;
        previous = std::move(middle);
        in = previous.get();
    }
    return true;
}

bool CommitLocked(const HivePlace &place, const HiveEdit *edits, size_t count, bool *keyExisted,
                  HiveFailure *failure, HiveFailure *notice) {
    UniqueFd hive;
    struct stat old {};
    if (!OpenCurrent(place, &hive, &old, failure)) return false;
    // Through links, only a file of the links' owner is written or made.
    if (place.throughLinks && (hive.valid() ? old.st_uid : NewFileOwner(place)) != place.linkOwner)
        return Fail(failure, kHiveLinkToOthersFile, 0);
    // A temporary file that does not take the hive's place is removed.
    DurableReplace out(place.folderFd);
    if (!CreateTemporary(place, &out)) return Fail(failure, kHiveCannotWrite, errno);
    bool changed = false;
    bool done = KeepOwnerAndMode(out.fd(), place, hive.valid() ? &old : nullptr, failure) &&
                WriteEdits(hive.get(), out.fd(), edits, count, keyExisted, &changed, failure);
    char flagsLost[kInodeFlagCount + 1] = "";
    if (done && hive.valid()) KeepInodeFlags(hive.get(), out.fd(), flagsLost);
    if (done && out.Sync() != 0) done = Fail(failure, kHiveCannotWrite, errno);
    const int closed = out.Close();
    if (done && closed != 0) done = Fail(failure, kHiveCannotWrite, errno);
    if (!done || !changed) return done;
    if (out.Rename(place.name, 0) != 0) return Fail(failure, kHiveCannotWrite, errno);
    if (notice != nullptr && flagsLost[0] != '\0') *notice = HiveFailureOf(kHiveFlagsNotKept);
    if (notice != nullptr && hive.valid() && old.st_nlink > 1)
        *notice = HiveFailureOf(kHiveOtherLinksKeepOld);
    if (out.SyncFolder() == 0) return true;
    return Fail(failure, kHiveCannotWrite, errno);
}

}  // namespace

bool HiveCommit(const char *path, const HiveEdit *edits, size_t count, bool *keyExisted,
                HiveFailure *failure, HiveFailure *notice) {
    HivePlace place;
    if (!HiveOpenPlace(path, &place, failure)) return false;
    UniqueFd lock;
    bool done = OpenLock(place, &lock, failure);
    int error = 0;
    if (done && !HiveTakeLock(lock.get(), &error))
        done = Fail(failure, error != 0 ? kHiveLockUnusable : kHiveLockBusy, error);
    if (done) done = CommitLocked(place, edits, count, keyExisted, failure, notice);
    HiveClosePlace(&place);
    return done;  // closing the lock lets the next writer in
}
