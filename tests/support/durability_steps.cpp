/*
 * Swaps three entries of a system-call table for wrappers that pass the call on to the real system
 * call and note a step in one process-wide list. The list has no lock and keeps growing until it
 * is cleared, so a test clears it before the replace it wants to watch.
 */
#include "tests/support/durability_steps.h"

#include <sys/stat.h>


namespace quillet::testing {
namespace {

std::vector<std::string> steps;

void Record(const char *step) {
    if (steps.empty() || steps.back() != step) steps.emplace_back(step);
}

int RecordedFsync(int fd) {
    struct stat status {};
    // A descriptor whose status can't be read counts as a file.
    const bool folder = fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
    Record(folder ? "folder synced" : "file synced");
    return posix::RealSystemCalls().fsync(fd);
}

int RecordedRename(int fromFolder, const char *from, int toFolder, const char *to, unsigned flags) {
    // Called before recording, since only a rename that succeeded counts; an fsync is recorded
    // whatever it returns.
    const int renamed = posix::RealSystemCalls().renameat2(fromFolder, from, toFolder, to, flags);
    if (renamed == 0) Record("named");
    return renamed;
}

int RecordedLink(int fromFolder, const char *from, int toFolder, const char *to, int flags) {
    const int linked = posix::RealSystemCalls().linkat(fromFolder, from, toFolder, to, flags);
    if (linked == 0) Record("named");
    return linked;
}

}  // namespace

posix::SystemCalls RecordingDurability(const posix::SystemCalls &base) {
    posix::SystemCalls calls = base;
    calls.fsync = RecordedFsync;
    calls.renameat2 = RecordedRename;
    calls.linkat = RecordedLink;
    return calls;
}

std::vector<std::string> DurabilitySteps() { return steps; }

void ForgetDurabilitySteps() { steps.clear(); }

}  // namespace quillet::testing
