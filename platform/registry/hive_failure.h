#pragma once
// Why a read of the hive or a commit to it did not happen, in a form the
// host can put in words.
#include <cstddef>

enum HiveFailureReason {
    kHiveNoFailure,
    kHiveNoPlace,            // no variable names a place, or the path is too long
    kHiveNotAFile,           // a folder, device or FIFO where the hive should be
    kHiveCannotOpen,         // error: why it could not be opened
    kHiveCannotRead,         // error: why reading stopped
    kHiveMalformedFile,      // not in the hive's format; kept as it is
    kHiveFolderUnusable,     // error: why its folder could not be made or opened
    kHiveLockUnusable,       // error, or 0: the lock file is not a regular file
    kHiveLockBusy,           // another process kept the lock for the whole wait
    kHiveLinkRefused,        // a link in a folder others can write, not the user's
    kHiveCannotKeepOwner,    // error: the new file could not be given the old owner
    kHiveCannotWrite,        // error: why writing or replacing failed (disk full...)
    kHiveLinkToOthersFile,   // a link to a file whose owner is not the link's
    kHiveOtherLinksKeepOld,  // saved; the file's other hard links keep the old text
    kHiveFlagsNotKept,       // saved; some of the file's chattr flags did not take
};

struct HiveFailure {
    HiveFailureReason reason = kHiveNoFailure;
    int error = 0;  // errno, where the reason has one
};

inline HiveFailure HiveFailureOf(HiveFailureReason reason, int error = 0) {
    return {reason, error};
}

// The reason in words, e.g. "another process holds its lock (waited 3 s)".
void HiveDescribeFailure(const HiveFailure &failure, char *text, size_t capacity);
