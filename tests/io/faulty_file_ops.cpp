#include "tests/io/faulty_file_ops.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <utility>

#include "editor/app/io/file_ops.h"

namespace quillet::testing {
namespace {

using quillet::app::FileOps;
using quillet::app::Ops;
using quillet::app::RealFileOps;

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
            const FileOps *faulty = &Ops();
            quillet::app::UseFileOps(nullptr);  // the action's own calls are real
            plant.action();
            quillet::app::UseFileOps(faulty);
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

const FileOps &Real() { return RealFileOps(); }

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

int StreamClose(void *cookie) { return close(static_cast<int>(reinterpret_cast<intptr_t>(cookie))); }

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
int Close(int fd) { return Real().close(fd); }
int SetLease(int fd, int type) { return Fails(FileCall::SetLease) ? -1 : Real().setLease(fd, type); }
int GetLease(int fd) { return Fails(FileCall::GetLease) ? -1 : Real().getLease(fd); }

const FileOps kFaulty = {OpenAt,   Fstat,     FstatAt,  Flock,    Read,    Fchown,
                         Fchmod,   ListXattr, GetXattr, SetXattr, RemoveXattr,
                         Fsync,    LinkAt,    RenameAt, UnlinkAt, Close,   SetLease,
                         GetLease, WriteStream};

}  // namespace

void InjectFaults(const std::vector<Fault> &faults) {
    planned = faults;
    for (int &count : counts) count = 0;
    quillet::app::UseFileOps(&kFaulty);
}

void PlantBefore(FileCall call, int nth, std::function<void()> action) {
    planted.push_back({call, nth, std::move(action)});
}

void ClearFaults() {
    planned.clear();
    planted.clear();
    quillet::app::UseFileOps(nullptr);
}

int CallsMade(FileCall call) { return counts[static_cast<size_t>(call)]; }

}  // namespace quillet::testing
