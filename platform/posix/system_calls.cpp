/*
 * Fills the call table with the system's own functions and holds the pointer through which Calls()
 * hands it out. A table given to UseSystemCalls is not copied, so it must live as long as it is in
 * use.
 */
#include "platform/posix/system_calls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>

namespace quillet::posix {
namespace {

// The variadic calls, with the one argument form used here.
int OpenAt(int folder, const char *name, int flags, mode_t mode) {
    // openat ignores the mode unless the flags create a file, so it can be passed every time.
    return ::openat(folder, name, flags, mode);
}
int Fcntl(int fd, int command, int argument) { return ::fcntl(fd, command, argument); }
int Ioctl(int fd, unsigned long request, void *argument) { return ::ioctl(fd, request, argument); }
std::FILE *WriteStream(int fd) { return ::fdopen(fd, "wb"); }

// Filled by position, in the order SystemCalls declares its members; swapping two of the same
// type, such as dup and close, would still compile.
const SystemCalls kSystem = {
    OpenAt,       ::memfd_create, ::dup,        ::close,        ::fstat,       ::fstatat,
    ::faccessat,  ::readlinkat,   ::realpath,   ::mkdirat,      ::read,        ::pread,
    ::write,      ::fsync,        Fcntl,        Ioctl,          ::flock,       ::fchown,
    ::fchmod,     ::flistxattr,   ::fgetxattr,  ::fsetxattr,    ::fremovexattr, ::linkat,
    ::renameat2,  ::unlinkat,     ::fdopendir,  ::readdir,      ::closedir,    ::getrandom,
    WriteStream};

const SystemCalls *active = &kSystem;

}  // namespace

const SystemCalls &Calls() { return *active; }
const SystemCalls &RealSystemCalls() { return kSystem; }
void UseSystemCalls(const SystemCalls *calls) { active = calls != nullptr ? calls : &kSystem; }

}  // namespace quillet::posix
