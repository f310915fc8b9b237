#include "platform/registry/hive_commit.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include "platform/inode_flags.h"
#include "platform/registry/file_layer.h"
#include "platform/registry/hive_lock.h"
#include "platform/registry/hive_place.h"

namespace {

constexpr mode_t kNewFileMode = 0600;
constexpr int kFreshNameTries = 16;
constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;

// A file descriptor closed at the end of the scope.
struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor(int opened) : fd(opened) {}
    ~Descriptor() {
        if (fd >= 0) HiveFiles().close(fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
};

bool Fail(HiveFailure *failure, HiveFailureReason reason, int error) {
    *failure = HiveFailureOf(reason, error);
    return false;
}

// The lock file, never through a link, never anything but a regular file.
bool OpenLock(const HivePlace &place, Descriptor *lock, HiveFailure *failure) {
    const HiveFileLayer &files = HiveFiles();
    const std::string name = place.name + ".lock";
    lock->fd = files.openAt(place.folderFd, name.c_str(),
                            O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                            kNewFileMode);
    if (lock->fd < 0) return Fail(failure, kHiveLockUnusable, errno);
    struct stat status;
    if (files.status(lock->fd, &status) != 0) return Fail(failure, kHiveLockUnusable, errno);
    if (!S_ISREG(status.st_mode)) return Fail(failure, kHiveLockUnusable, 0);
    // One the superuser just made goes to the folder's owner, who must be
    // able to take it later.
    if (geteuid() == 0 && status.st_uid == 0 && place.folderStatus.st_uid != 0 &&
        status.st_size == 0)
        files.changeOwner(lock->fd, place.folderStatus.st_uid, place.folderStatus.st_gid);
    return true;
}

// The hive as it is now, under the lock: *fd -1 when there is none yet.
bool OpenCurrent(const HivePlace &place, Descriptor *hive, struct stat *status,
                 HiveFailure *failure) {
    const HiveFileLayer &files = HiveFiles();
    hive->fd = files.openAt(place.folderFd, place.name.c_str(),
                            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
    if (hive->fd < 0) {
        if (errno == ENOENT) return true;
        // A link now where a file was when the links were followed.
        if (errno == ELOOP) return Fail(failure, kHiveLinkRefused, 0);
        return Fail(failure, kHiveCannotOpen, errno);
    }
    if (files.status(hive->fd, status) != 0) return Fail(failure, kHiveCannotRead, errno);
    if (!S_ISREG(status->st_mode)) return Fail(failure, kHiveNotAFile, 0);
    return true;
}

// In a folder only its owner can write, "<hive>.tmp" is ours: one found
// there is left from a writer that died and is made afresh. In a folder
// others can write, the name is a fresh unguessable one each time.
int CreateTemporary(const HivePlace &place, std::string *name) {
    const HiveFileLayer &files = HiveFiles();
    if (!place.shared) {
        *name = place.name + ".tmp";
        int fd = files.openAt(place.folderFd, name->c_str(), kCreateFlags, kNewFileMode);
        if (fd < 0 && errno == EEXIST && files.unlinkAt(place.folderFd, name->c_str(), 0) == 0)
            fd = files.openAt(place.folderFd, name->c_str(), kCreateFlags, kNewFileMode);
        return fd;
    }
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < kFreshNameTries; ++attempt) {
        unsigned char random[10];
        if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return -1;
        *name = place.name + ".tmp.";
        for (unsigned char byte : random) *name += kLetters[byte % (sizeof kLetters - 1)];
        const int fd = files.openAt(place.folderFd, name->c_str(), kCreateFlags, kNewFileMode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Whom a new file belongs to: the user, or the folder's owner when the
// superuser makes it.
bool MadeForFoldersOwner(const HivePlace &place) { return geteuid() == 0 && place.folderStatus.st_uid != 0; }
uid_t NewFileOwner(const HivePlace &place) { return MadeForFoldersOwner(place) ? place.folderStatus.st_uid : geteuid(); }

// The owner, group and mode of the file replaced, or a new file's.
bool KeepOwnerAndMode(int fd, const HivePlace &place, const struct stat *old,
                      HiveFailure *failure) {
    const HiveFileLayer &files = HiveFiles();
    uid_t owner = old != nullptr ? old->st_uid : NewFileOwner(place);
    gid_t group = old != nullptr ? old->st_gid : getegid();
    if (old == nullptr && MadeForFoldersOwner(place)) group = place.folderStatus.st_gid;
    if ((owner != geteuid() || group != getegid()) &&
        files.changeOwner(fd, owner != geteuid() ? owner : static_cast<uid_t>(-1),
                          group != getegid() ? group : static_cast<gid_t>(-1)) != 0)
        return Fail(failure, kHiveCannotKeepOwner, errno);
    const mode_t mode = old != nullptr ? (old->st_mode & 07777) : kNewFileMode;
    if (files.changeMode(fd, mode) != 0) return Fail(failure, kHiveCannotWrite, errno);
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
    const HiveFileLayer &files = HiveFiles();
    Descriptor previous;
    int in = hive;
    for (size_t i = 0; i < count; ++i) {
        Descriptor middle;
        const bool last = i + 1 == count;
        if (!last && (middle.fd = files.memoryFile()) < 0)
            return Fail(failure, kHiveCannotWrite, errno);
        if (!Rewrite(in, last ? out : middle.fd, edits[i], i == 0 ? keyExisted : nullptr, changed,
                     failure))
            return false;
        std::swap(previous.fd, middle.fd);
        in = previous.fd;
    }
    return true;
}

bool CommitLocked(const HivePlace &place, const HiveEdit *edits, size_t count, bool *keyExisted,
                  HiveFailure *failure, HiveFailure *notice) {
    const HiveFileLayer &files = HiveFiles();
    Descriptor hive;
    struct stat old {};
    if (!OpenCurrent(place, &hive, &old, failure)) return false;
    // Through links, only a file of the links' owner is written or made.
    if (place.throughLinks && (hive.fd >= 0 ? old.st_uid : NewFileOwner(place)) != place.linkOwner)
        return Fail(failure, kHiveLinkToOthersFile, 0);
    std::string temporary;
    Descriptor out(CreateTemporary(place, &temporary));
    if (out.fd < 0) return Fail(failure, kHiveCannotWrite, errno);
    bool changed = false;
    bool done = KeepOwnerAndMode(out.fd, place, hive.fd >= 0 ? &old : nullptr, failure) &&
                WriteEdits(hive.fd, out.fd, edits, count, keyExisted, &changed, failure);
    char flagsLost[kInodeFlagCount + 1] = "";
    if (done && hive.fd >= 0) KeepInodeFlags(hive.fd, out.fd, flagsLost);
    if (done && files.sync(out.fd) != 0) done = Fail(failure, kHiveCannotWrite, errno);
    const int closed = files.close(out.fd);
    out.fd = -1;
    if (done && closed != 0) done = Fail(failure, kHiveCannotWrite, errno);
    if (done && changed) {
        if (files.renameAt(place.folderFd, temporary.c_str(), place.folderFd,
                           place.name.c_str()) == 0) {
            if (notice != nullptr && flagsLost[0] != '\0') *notice = HiveFailureOf(kHiveFlagsNotKept);
            if (notice != nullptr && hive.fd >= 0 && old.st_nlink > 1)
                *notice = HiveFailureOf(kHiveOtherLinksKeepOld);
            // Makes the rename itself durable.
            if (files.sync(place.folderFd) == 0) return true;
            return Fail(failure, kHiveCannotWrite, errno);
        }
        done = Fail(failure, kHiveCannotWrite, errno);
    }
    files.unlinkAt(place.folderFd, temporary.c_str(), 0);
    return done;
}

}  // namespace

bool HiveCommit(const char *path, const HiveEdit *edits, size_t count, bool *keyExisted,
                HiveFailure *failure, HiveFailure *notice) {
    HivePlace place;
    if (!HiveOpenPlace(path, &place, failure)) return false;
    Descriptor lock;
    bool done = OpenLock(place, &lock, failure);
    int error = 0;
    if (done && !HiveTakeLock(lock.fd, &error))
        done = Fail(failure, error != 0 ? kHiveLockUnusable : kHiveLockBusy, error);
    if (done) done = CommitLocked(place, edits, count, keyExisted, failure, notice);
    HiveClosePlace(&place);
    return done;  // closing the lock lets the next writer in
}
