/*
 * Repeats a non-blocking flock until it succeeds, fails, is no longer wanted or is out of time.
 */
#include "platform/posix/lock_polling.h"

#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "platform/posix/system_calls.h"

namespace quillet::posix {

LockTaken PollLock(int fd, const LockPolling &polling) {
    auto pause = std::chrono::milliseconds(1);
    bool missed = false;
    while (Calls().flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // An interrupted call is no miss: it retries without a pause or a question to stillWanted.
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return LockTaken::Failed;
        if (polling.stillWanted != nullptr && !polling.stillWanted(polling.context, !missed))
            return LockTaken::GivenUp;
        missed = true;
        // Checked after a try, so even a deadline already past allows one attempt.
        if (std::chrono::steady_clock::now() >= polling.deadline) return LockTaken::TimedOut;
        std::this_thread::sleep_for(pause);
        // A longestPause of 5 gives 1, 2, 4, 5, 5 ms.
        pause = std::min(pause * 2, polling.longestPause);
    }
    return missed ? LockTaken::AfterWaiting : LockTaken::AtOnce;
}

}  // namespace quillet::posix
