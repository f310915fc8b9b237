#include "platform/registry/hive_lock.h"

#include <cerrno>

#include <sys/file.h>
#include <time.h>

#include "platform/registry/file_layer.h"

namespace {

constexpr long kPauseLongestMilliseconds = 50;

long MillisecondsSince(const timespec &start) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

}  // namespace

bool HiveTakeLock(int fd, int *error) {
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    long pause = 1;
    for (;;) {
        if (HiveFiles().lock(fd, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno != EWOULDBLOCK && errno != EINTR) {
            *error = errno;
            return false;
        }
        if (MillisecondsSince(start) >= kHiveLockWaitMilliseconds) {
            *error = 0;
            return false;
        }
        const timespec wait{0, pause * 1000000};
        nanosleep(&wait, nullptr);
        if (pause < kPauseLongestMilliseconds) pause *= 2;
    }
}
