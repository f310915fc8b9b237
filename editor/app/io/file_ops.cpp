/*
 * Keeps the current system call table behind one pointer, which Ops() reads and UseFileOps()
 * moves. UniqueFd::Reset closes through the same table, so a substitute sees those closes as well.
 */
#include "editor/app/io/file_ops.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>

#include "editor/app/io/unique_fd.h"

namespace quillet::app {
namespace {

int OpenAt(int folder, const char *name, int flags, mode_t mode) {
    return ::openat(folder, name, flags, mode);
}
int FstatAt(int folder, const char *name, struct stat *status, int flags) {
    return ::fstatat(folder, name, status, flags);
}
std::FILE *WriteStream(int fd) { return ::fdopen(fd, "wb"); }
int SetLease(int fd, int type) { return ::fcntl(fd, F_SETLEASE, type); }
int GetLease(int fd) { return ::fcntl(fd, F_GETLEASE); }

// Filled by position, so the order must follow FileOps; flock and SetLease share a signature, and
// swapping them would still compile.
const FileOps kReal = {OpenAt,       ::fstat,     FstatAt,    ::flock,     ::read,
                       ::fchown,     ::fchmod,    ::flistxattr, ::fgetxattr, ::fsetxattr, ::fremovexattr,
                       ::fsync,      ::linkat,    ::renameat2, ::unlinkat, ::close,
                       SetLease,     GetLease,    WriteStream};

const FileOps *active = &kReal;

}  // namespace

const FileOps &RealFileOps() { return kReal; }
const FileOps &Ops() { return *active; }
// Keeps the pointer, not a copy: the table must outlive its use.
void UseFileOps(const FileOps *ops) { active = ops != nullptr ? ops : &kReal; }

void UniqueFd::Reset() {
    if (fd_ >= 0) Ops().close(fd_);
    // Makes a second Reset harmless.
    fd_ = -1;
}

}  // namespace quillet::app
