#include "tests/io/faulty_file_ops.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <functional>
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
int counts[static_cast<size_t>(FileCall::Count)];

// Counts the call, after any action planted before it; true (errno set)
// when it is to fail.
bool Fails(FileCall call) {
    const int nth = counts[static_cast<size_t>(call)]++;
    for (const Planted &plant : planted) {
        if (plant.call == call && plant.nth == nth) {
            const SystemCalls *faulty = &Calls();
            quillet::posix::UseSystemCalls(nullptr);  // the action's own calls are real
            plant.action();
            quillet::posix::UseSystemCalls(faulty);
        }
    }
    for (const Fault &fault : planned) {
        if (fault.call == call && fault.nth == nth) {
            errno = fault.error;
            return true;
        }
    }
    return false;
}

const SystemCalls &Real() { return RealSystemCalls(); }

ssize_t StreamWrite(void *cookie, const char *data, size_t size) {
    if (Fails(FileCall::StreamWrite)) return -1;
    const int fd = static_cast<int>(reinterpret_cast<intptr_t>(cookie));
    size_t done = 0;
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
    const int closed = close(static_cast<int>(reinterpret_cast<intptr_t>(cookie)));
    return Fails(FileCall::StreamClose) ? -1 : closed;
}

std::FILE *WriteStream(int fd) {
    if (Fails(FileCall::WriteStream)) return nullptr;
    cookie_io_functions_t functions{};
    functions.write = StreamWrite;
    functions.close = StreamClose;
    return fopencookie(reinterpret_cast<void *>(static_cast<intptr_t>(fd)), "wb", functions);
}

int OpenAt(int folder, const char *name, int flags, mode_t mode) {
    return Fails(FileCall::OpenAt) ? -1 : Real().openat(folder, name, flags, mode);
}
int Fstat(int fd, struct stat *status) {
    return Fails(FileCall::Fstat) ? -1 : Real().fstat(fd, status);
}
int FstatAt(int folder, const char *name, struct stat *status, int flags) {
    return Fails(FileCall::FstatAt) ? -1 : Real().fstatat(folder, name, status, flags);
}
int Flock(int fd, int operation) { return Fails(FileCall::Flock) ? -1 : Real().flock(fd, operation); }
ssize_t Read(int fd, void *data, size_t size) {
    return Fails(FileCall::Read) ? -1 : Real().read(fd, data, size);
}
int Fchown(int fd, uid_t owner, gid_t group) {
    return Fails(FileCall::Fchown) ? -1 : Real().fchown(fd, owner, group);
}
int Fchmod(int fd, mode_t mode) { return Fails(FileCall::Fchmod) ? -1 : Real().fchmod(fd, mode); }
ssize_t ListXattr(int fd, char *names, size_t size) {
    return Fails(FileCall::ListXattr) ? -1 : Real().flistxattr(fd, names, size);
}
ssize_t GetXattr(int fd, const char *name, void *value, size_t size) {
    return Fails(FileCall::GetXattr) ? -1 : Real().fgetxattr(fd, name, value, size);
}
int SetXattr(int fd, const char *name, const void *value, size_t size, int flags) {
    return Fails(FileCall::SetXattr) ? -1 : Real().fsetxattr(fd, name, value, size, flags);
}
int RemoveXattr(int fd, const char *name) {
    return Fails(FileCall::RemoveXattr) ? -1 : Real().fremovexattr(fd, name);
}
int Fsync(int fd) { return Fails(FileCall::Fsync) ? -1 : Real().fsync(fd); }
int LinkAt(int fromFolder, const char *from, int toFolder, const char *to, int flags) {
    return Fails(FileCall::LinkAt) ? -1 : Real().linkat(fromFolder, from, toFolder, to, flags);
}
int RenameAt(int fromFolder, const char *from, int toFolder, const char *to, unsigned flags) {
    return Fails(FileCall::RenameAt) ? -1 : Real().renameat2(fromFolder, from, toFolder, to, flags);
}
int UnlinkAt(int folder, const char *name, int flags) {
    return Fails(FileCall::UnlinkAt) ? -1 : Real().unlinkat(folder, name, flags);
}
int Close(int fd) {
    const int closed = Real().close(fd);
    return Fails(FileCall::Close) ? -1 : closed;
}
int Fcntl(int fd, int command, int argument) {
    const FileCall call = command == F_SETLEASE   ? FileCall::SetLease
                          : command == F_GETLEASE ? FileCall::GetLease
                                                  : FileCall::Fcntl;
    return Fails(call) ? -1 : Real().fcntl(fd, command, argument);
}
int FaccessAt(int folder, const char *name, int mode, int flags) {
    return Fails(FileCall::FaccessAt) ? -1 : Real().faccessat(folder, name, mode, flags);
}
char *RealPath(const char *path, char *resolved) {
    return Fails(FileCall::RealPath) ? nullptr : Real().realpath(path, resolved);
}
int Dup(int fd) { return Fails(FileCall::Dup) ? -1 : Real().dup(fd); }
DIR *OpenDir(int fd) { return Fails(FileCall::OpenDir) ? nullptr : Real().fdopendir(fd); }
// The end of the listing is a null entry with errno untouched; a failure
// sets it.
dirent *ReadDir(DIR *entries) { return Fails(FileCall::ReadDir) ? nullptr : Real().readdir(entries); }
ssize_t Random(void *bytes, size_t count, unsigned flags) {
    return Fails(FileCall::Random) ? -1 : Real().getrandom(bytes, count, flags);
}
int Ioctl(int fd, unsigned long request, void *argument) {
    return Fails(FileCall::Ioctl) ? -1 : Real().ioctl(fd, request, argument);
}

SystemCalls FaultyTable() {
    SystemCalls calls = Real();
    calls.openat = OpenAt;
    calls.fstat = Fstat;
    calls.fstatat = FstatAt;
    calls.flock = Flock;
    calls.read = Read;
    calls.fchown = Fchown;
    calls.fchmod = Fchmod;
    calls.flistxattr = ListXattr;
    calls.fgetxattr = GetXattr;
    calls.fsetxattr = SetXattr;
    calls.fremovexattr = RemoveXattr;
    calls.fsync = Fsync;
    calls.linkat = LinkAt;
    calls.renameat2 = RenameAt;
    calls.unlinkat = UnlinkAt;
    calls.close = Close;
    calls.fcntl = Fcntl;
    calls.faccessat = FaccessAt;
    calls.realpath = RealPath;
    calls.dup = Dup;
    calls.fdopendir = OpenDir;
    calls.readdir = ReadDir;
    calls.getrandom = Random;
    calls.ioctl = Ioctl;
    calls.writeStream = WriteStream;
    return calls;
}

const SystemCalls kFaulty = FaultyTable();

}  // namespace

void InjectFaults(const std::vector<Fault> &faults) {
    planned = faults;
    for (int &count : counts) count = 0;
    quillet::posix::UseSystemCalls(&kFaulty);
}

void PlantBefore(FileCall call, int nth, std::function<void()> action) {
    planted.push_back({call, nth, std::move(action)});
}

void ClearFaults() {
    planned.clear();
    planted.clear();
    quillet::posix::UseSystemCalls(nullptr);
}

int CallsMade(FileCall call) { return counts[static_cast<size_t>(call)]; }

}  // namespace quillet::testing
