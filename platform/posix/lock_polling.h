#pragma once
// Taking an exclusive flock by polling, so that a holder that never lets go
// ends in an answer, not a hang: try, and after each miss wait a little
// longer (1 ms, doubled up to a longest pause) until the deadline.
#include <chrono>

namespace quillet::posix {

enum class LockTaken {
    AtOnce,
    AfterWaiting,
    Failed,     // the lock call failed otherwise: errno tells why
    TimedOut,   // still held by another at the deadline
    GivenUp,    // stillWanted said no
};

struct LockPolling {
    std::chrono::steady_clock::time_point deadline;
    std::chrono::milliseconds longestPause;
    // Asked after each miss, before the wait (null: always wanted); true the
    // first time.
    bool (*stillWanted)(const void *context, bool firstTime) = nullptr;
    const void *context = nullptr;
};

LockTaken PollLock(int fd, const LockPolling &polling);

}  // namespace quillet::posix
