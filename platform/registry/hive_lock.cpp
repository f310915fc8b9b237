/*
 * Polls for the lock up to a deadline and reduces the outcomes to success, an errno, or 0 when no
 * lock was had in time.
 */
#include "platform/registry/hive_lock.h"

#include <cerrno>
#include <chrono>

#include "platform/posix/lock_polling.h"

namespace {

constexpr std::chrono::milliseconds kLongestPause{50};

}  // namespace

bool HiveTakeLock(int fd, int *error) {
    using quillet::posix::LockTaken;
    // The steady clock keeps a change of the system time from shortening or stretching the wait.
    const quillet::posix::LockPolling polling{
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kHiveLockWaitMilliseconds),
        kLongestPause};
    switch (quillet::posix::PollLock(fd, polling)) {
    case LockTaken::AtOnce:
    case LockTaken::AfterWaiting: return true;
    case LockTaken::Failed: *error = errno; return false;
    case LockTaken::TimedOut:
    case LockTaken::GivenUp: break;
    }
    *error = 0;
    return false;
}
