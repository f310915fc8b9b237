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

const FileOps kReal = {OpenAt,       ::fstat,     FstatAt,    ::flock,     ::read,
                       ::fchown,     ::fchmod,    ::flistxattr, ::fgetxattr, ::fsetxattr, ::fremovexattr,
                       ::fsync,      ::linkat,    ::renameat2, ::unlinkat, ::close,
                       WriteStream};

const FileOps *active = &kReal;

}  // namespace

const FileOps &RealFileOps() { return kReal; }
const FileOps &Ops() { return *active; }
void UseFileOps(const FileOps *ops) { active = ops != nullptr ? ops : &kReal; }

void UniqueFd::Reset() {
    if (fd_ >= 0) Ops().close(fd_);
    fd_ = -1;
}

}  // namespace quillet::app
