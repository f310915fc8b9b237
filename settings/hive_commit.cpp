#include "settings/hive_commit.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include "settings/hive_file.h"
#include "settings/hive_location.h"

namespace {

constexpr mode_t kNewFileMode = 0600;

// A writer holds the lock for one save only; one held this long belongs to
// a process that is stuck, and the save fails rather than hang the host.
constexpr long kLockWaitMilliseconds = 3000;
constexpr long kLockPauseLongestMilliseconds = 50;

long MillisecondsSince(const timespec &start) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

// Tries for the lock, pausing a little longer after each miss.
bool TakeLock(int lock) {
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    long pause = 1;
    for (;;) {
        if (flock(lock, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        if (MillisecondsSince(start) >= kLockWaitMilliseconds) return false;
        const timespec wait{0, pause * 1000000};
        nanosleep(&wait, nullptr);
        if (pause < kLockPauseLongestMilliseconds) pause *= 2;
    }
}

bool WithSuffix(char (&out)[kHivePathCapacity], const char *path, const char *suffix) {
    const int length = std::snprintf(out, sizeof out, "%s%s", path, suffix);
    return length > 0 && static_cast<size_t>(length) < sizeof out;
}

// Makes the rename itself durable.
bool SyncFolder(const char *path) {
    char folder[kHivePathCapacity];
    if (!WithSuffix(folder, path, "")) return false;
    char *slash = std::strrchr(folder, '/');
    if (slash == nullptr)
        std::strcpy(folder, ".");
    else
        slash[slash == folder ? 1 : 0] = '\0';
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

// Only the lock holder writes the temporary file, so one found there is left
// from a writer that died; it is removed and the file made afresh.
int CreateTemporary(const char *temporary) {
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY;
    int fd = open(temporary, flags, kNewFileMode);
    if (fd < 0 && errno == EEXIST && unlink(temporary) == 0)
        fd = open(temporary, flags, kNewFileMode);
    return fd;
}

HiveStatus WriteTemporary(int in, int out, const HiveEdit *edit, HiveEditOutcome *outcome) {
    HiveSource source;
    HiveSink sink;
    if (in >= 0) HiveSourceFromFd(&source, in);
    HiveSinkToFd(&sink, out);
    const HiveStatus status = HiveRewrite(in >= 0 ? &source : nullptr, &sink, edit, outcome);
    if (status != kHiveOk) return status;
    return fsync(out) == 0 ? kHiveOk : kHiveWriteFailed;
}

// The read, rewrite and replace, with the writers' lock held.
HiveStatus CommitLocked(const char *path, const HiveEdit *edit, HiveEditOutcome *outcome) {
    int in = -1;
    mode_t mode = kNewFileMode;
    const HiveFileState state = HiveOpenForReading(path, &in, &mode);
    if (state == kHiveFileUnusable) return kHiveReadFailed;
    char temporary[kHivePathCapacity];
    const int out = WithSuffix(temporary, path, ".tmp") ? CreateTemporary(temporary) : -1;
    if (out < 0) {
        if (in >= 0) close(in);
        return kHiveWriteFailed;
    }
    HiveStatus status = fchmod(out, mode) == 0 ? WriteTemporary(in, out, edit, outcome)
                                               : kHiveWriteFailed;
    if (close(out) != 0 && status == kHiveOk) status = kHiveWriteFailed;
    if (in >= 0) close(in);
    if (status == kHiveOk && outcome->changed) {
        if (rename(temporary, path) == 0) return SyncFolder(path) ? kHiveOk : kHiveWriteFailed;
        status = kHiveWriteFailed;
    }
    unlink(temporary);
    return status;
}

}  // namespace

HiveStatus HiveCommit(const char *path, const HiveEdit *edit, HiveEditOutcome *outcome) {
    char lockPath[kHivePathCapacity];
    if (!WithSuffix(lockPath, path, ".lock") || !HiveMakeFolders(path)) return kHiveWriteFailed;
    const int lock = open(lockPath, O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
    if (lock < 0) return kHiveWriteFailed;
    const HiveStatus status = TakeLock(lock) ? CommitLocked(path, edit, outcome) : kHiveWriteFailed;
    close(lock);  // also lets the next writer in
    return status;
}
