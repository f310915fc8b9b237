/*
 * Swaps the table of system calls for one whose entries can fail on demand. InjectFaults stores
 * the plan, zeroes the counts and puts the table in place; from then on its entries pass through
 * Fails, which counts the call, runs planted actions and decides between the planned errno and the
 * real call. The plan, the actions and the counts are globals without a lock, so only one plan can
 * be in force and the calls should come from one thread. ClearFaults ends a run and has to be
 * called before code that needs the real calls.
 */
#include "tests/io/faulty_file_ops.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/posix/system_calls.h"

namespace quillet::testing {
namespace {

using quillet::posix::Calls;
using quillet::posix::RealSystemCalls;
using quillet::posix::SystemCalls;

std::vector<Fault> planned;
struct Planted {
    FileCall call;
    int nth;
    std::function<void()> action;
};
std::vector<Planted> planted;
// One slot for each kind, with the enum's last value, Count, as the size. A new kind must
// therefore go before Count.
int counts[static_cast<size_t>(FileCall::Count)];

// Counts the call, after any action planted before it; true (errno set)
// when it is to fail.
bool Fails(FileCall call) {
    // The count before this call is its number, so the first call of a kind is 0. Counts only grow
    // until InjectFaults, so a fault strikes once and need not be removed from the plan.
    const int nth = counts[static_cast<size_t>(call)]++;
    for (const Planted &plant : planted) {
        if (plant.call == call && plant.nth == nth) {
            // Remembers the table in use rather than assuming kFaulty, since a test may have put a
            // wrapper of its own around it. The action must not plant or clear anything, as that
            // would change the list being walked here.
            const SystemCalls *faulty = &Calls();
            quillet::posix::UseSystemCalls(nullptr);  // the action's own calls are real
            plant.action();
            quillet::posix::UseSystemCalls(faulty);
        }
    }
    for (const Fault &fault : planned) {
        if (fault.call == call && fault.nth == nth) {
            // Set after the planted actions have run, so that their own calls cannot overwrite it.
            errno = fault.error;
            return true;
        }
    }
    return false;
}

const SystemCalls &Real() { return RealSystemCalls(); }

ssize_t StreamWrite(void *cookie, const char *data, size_t size) {
    if (Fails(FileCall::StreamWrite)) return -1;
    // The cookie is the descriptor's number itself, cast to a pointer by WriteStream, so there is
    // nothing to allocate or free.
    const int fd = static_cast<int>(reinterpret_cast<intptr_t>(cookie));
    size_t done = 0;
    // write may take only part of the data: if 4 of 10 bytes go out, the next round offers the 6
    // from data + 4. A call interrupted by a signal is repeated.
    while (done < size) {
        const ssize_t put = write(fd, data + done, size - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        done += static_cast<size_t>(put);
    }
    return static_cast<ssize_t>(size);
}

// Closed whatever is reported, as the system does.
int StreamClose(void *cookie) {
    // The real close comes before Fails, which also keeps close from changing the errno that a
    // planned fault sets.
    const int closed = close(static_cast<int>(reinterpret_cast<intptr_t>(cookie)));
    return Fails(FileCall::StreamClose) ? -1 : closed;
}

std::FILE *WriteStream(int fd) {
    // A planned failure leaves `fd` open and still the caller's. Once a stream is returned,
    // closing it closes `fd` through StreamClose.
    if (Fails(FileCall::WriteStream)) return nullptr;
    cookie_io_functions_t functions{};
    functions.write = StreamWrite;
    functions.close = StreamClose;
    return fopencookie(reinterpret_cast<void *>(static_cast<intptr_t>(fd)), "wb", functions);
}

// The system's `Call`, counted as `Kind`: -1 (null for a pointer) when
// planned to fail.
template <FileCall Kind, auto Call>
struct Failing;
// The member pointer's type supplies the result and the arguments, so Run gets the signature its
// table entry needs without each call being spelled out.
template <FileCall Kind, class Result, class... Args, Result (*SystemCalls::*Call)(Args...)>
struct Failing<Kind, Call> {
    static Result Run(Args... args) {
        if (!Fails(Kind)) return (Real().*Call)(args...);
        // Decided at compile time, because -1 would not convert to a pointer result.
        if constexpr (std::is_pointer_v<Result>) {
            return nullptr;
        } else {
            return -1;
        }
    }
};

int Close(int fd) {
    const int closed = Real().close(fd);
    return Fails(FileCall::Close) ? -1 : closed;
}
int Fcntl(int fd, int command, int argument) {
    // Each command group has its own count: a fault for SetLease 0 hits the first F_SETLEASE,
    // however many other fcntl calls came before.
    const FileCall call = command == F_SETLEASE   ? FileCall::SetLease
                          : command == F_GETLEASE ? FileCall::GetLease
                                                  : FileCall::Fcntl;
    return Fails(call) ? -1 : Real().fcntl(fd, command, argument);
}

SystemCalls FaultyTable() {
    // Starting from a copy keeps any entry not replaced below real and uncounted.
    SystemCalls calls = Real();
    calls.openat = Failing<FileCall::OpenAt, &SystemCalls::openat>::Run;
    calls.fstat = Failing<FileCall::Fstat, &SystemCalls::fstat>::Run;
    calls.fstatat = Failing<FileCall::FstatAt, &SystemCalls::fstatat>::Run;
    calls.flock = Failing<FileCall::Flock, &SystemCalls::flock>::Run;
    calls.read = Failing<FileCall::Read, &SystemCalls::read>::Run;
    calls.fchown = Failing<FileCall::Fchown, &SystemCalls::fchown>::Run;
    calls.fchmod = Failing<FileCall::Fchmod, &SystemCalls::fchmod>::Run;
    calls.flistxattr = Failing<FileCall::ListXattr, &SystemCalls::flistxattr>::Run;
    calls.fgetxattr = Failing<FileCall::GetXattr, &SystemCalls::fgetxattr>::Run;
    calls.fsetxattr = Failing<FileCall::SetXattr, &SystemCalls::fsetxattr>::Run;
    calls.fremovexattr = Failing<FileCall::RemoveXattr, &SystemCalls::fremovexattr>::Run;
    calls.fsync = Failing<FileCall::Fsync, &SystemCalls::fsync>::Run;
    calls.linkat = Failing<FileCall::LinkAt, &SystemCalls::linkat>::Run;
    calls.renameat2 = Failing<FileCall::RenameAt, &SystemCalls::renameat2>::Run;
    calls.unlinkat = Failing<FileCall::UnlinkAt, &SystemCalls::unlinkat>::Run;
    calls.close = Close;
    calls.fcntl = Fcntl;
    calls.faccessat = Failing<FileCall::FaccessAt, &SystemCalls::faccessat>::Run;
    calls.realpath = Failing<FileCall::RealPath, &SystemCalls::realpath>::Run;
    calls.dup = Failing<FileCall::Dup, &SystemCalls::dup>::Run;
    calls.fdopendir = Failing<FileCall::OpenDir, &SystemCalls::fdopendir>::Run;
    // The end of a listing is a null entry with errno untouched; a failure
    // sets it.
    calls.readdir = Failing<FileCall::ReadDir, &SystemCalls::readdir>::Run;
    calls.getrandom = Failing<FileCall::Random, &SystemCalls::getrandom>::Run;
    calls.ioctl = Failing<FileCall::Ioctl, &SystemCalls::ioctl>::Run;
    calls.writeStream = WriteStream;
    return calls;
}

const SystemCalls kFaulty = FaultyTable();

}  // namespace

// An empty list is useful too: nothing fails, but the calls are counted. Actions planted earlier
// stay until ClearFaults.
void InjectFaults(const std::vector<Fault> &faults) {
    planned = faults;
    for (int &count : counts) count = 0;
    quillet::posix::UseSystemCalls(&kFaulty);
}

void PlantBefore(FileCall call, int nth, std::function<void()> action) {
    planted.push_back({call, nth, std::move(action)});
}

// The counts are kept, so CallsMade still answers for the run just ended.
void ClearFaults() {
    planned.clear();
    planted.clear();
    quillet::posix::UseSystemCalls(nullptr);
}

// Failed calls are included, so a fault with number nth was reached exactly when this is greater
// than nth.
int CallsMade(FileCall call) { return counts[static_cast<size_t>(call)]; }

}  // namespace quillet::testing
