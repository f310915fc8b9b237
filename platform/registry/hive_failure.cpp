/*
 * Turns a failure into one line of text: fixed words for the reason, followed by the length of the
 * wait for a busy lock, or by the system's error text when an errno was kept.
 */
#include "platform/registry/hive_failure.h"

#include <cstdio>
#include <cstring>

#include "platform/registry/hive_lock.h"

namespace {

// The switch has no default, so compilers that check enum switches can point out a reason without
// words. The return after it serves values outside the enum.
const char *Words(HiveFailureReason reason) {
    switch (reason) {
    case kHiveNoFailure: return "no failure";
    case kHiveNoPlace: return "no place for it: set QUILLET_REGISTRY, XDG_CONFIG_HOME or HOME";
    case kHiveNotAFile: return "not a regular file";
    case kHiveCannotOpen: return "it cannot be opened";
    case kHiveCannotRead: return "it cannot be read";
    case kHiveMalformedFile: return "not a registry file (REGEDIT4); left as it is";
    case kHiveFolderUnusable: return "its folder cannot be made or opened";
    case kHiveLockUnusable: return "its lock file is not a regular file";
    case kHiveLockBusy: return "another process holds its lock";
    case kHiveLinkRefused:
        return "it is a link someone else made in a folder others can write; not followed";
    case kHiveCannotKeepOwner: return "the new file cannot be given the old one's owner";
    case kHiveCannotWrite: return "it cannot be written";
    case kHiveLinkToOthersFile:
        return "it is a link to a file of another owner than the link's; not written";
    case kHiveOtherLinksKeepOld:
        return "it had other hard links, which keep the old settings";
    case kHiveFlagsNotKept: return "some of its attributes (chattr) could not be kept";
    }
    return "unknown failure";
}

}  // namespace

void HiveDescribeFailure(const HiveFailure &failure, char *text, size_t capacity) {
    // With no room even for the terminator nothing may be written. Otherwise snprintf cuts a long
    // text short and still ends it.
    if (capacity == 0) return;
    if (failure.reason == kHiveLockBusy) {
        // Whole seconds by integer division: 3000 ms gives 3, and 3500 would also give 3.
        std::snprintf(text, capacity, "%s (waited %ld s)", Words(failure.reason),
                      kHiveLockWaitMilliseconds / 1000);
    } else if (failure.error != 0) {
        std::snprintf(text, capacity, "%s: %s", Words(failure.reason), std::strerror(failure.error));
    } else {
        std::snprintf(text, capacity, "%s", Words(failure.reason));
    }
}
