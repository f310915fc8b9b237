#pragma once
// The writers' lock: an exclusive flock on "<hive>.lock", held for one
// commit only. One held longer than the wait belongs to a process that is
// stuck, and the commit fails rather than hang the host.
constexpr long kHiveLockWaitMilliseconds = 3000;

// Tries for the lock on `fd` until the wait is over, pausing a little longer
// after each miss. False with *error set (0 when the wait ran out).
bool HiveTakeLock(int fd, int *error);
