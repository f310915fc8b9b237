#pragma once
// Every system call the registry library and quillet-edit's file layer make
// on files, folders and descriptors, behind one table, so that a test or a
// fuzz target can fail any of them at a chosen point or keep the files in
// memory. The table in use is the system's unless one is put in its place.
//
// This library is static: each shared library and program that links it
// holds a table of its own. A test or fuzz target that replaces the table
// must therefore link the code under test into itself (quillet_registry_code,
// quillet_edit_io): it cannot reach the table inside libquillet-registry.so.
//
// Calls that cannot fail for a file (the user's identity, the clock,
// sleeping, signal dispositions) are made directly.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdio>

namespace quillet::posix {

struct SystemCalls {
    int (*openat)(int folder, const char *name, int flags, mode_t mode);
    int (*memfd_create)(const char *name, unsigned flags);
    int (*dup)(int fd);
    int (*close)(int fd);
    int (*fstat)(int fd, struct stat *status);
    // stat and lstat are fstatat on AT_FDCWD, with AT_SYMLINK_NOFOLLOW for lstat.
    int (*fstatat)(int folder, const char *name, struct stat *status, int flags);
    int (*faccessat)(int folder, const char *name, int mode, int flags);
    ssize_t (*readlinkat)(int folder, const char *name, char *buffer, size_t capacity);
    char *(*realpath)(const char *path, char *resolved);
    int (*mkdirat)(int folder, const char *name, mode_t mode);
    ssize_t (*read)(int fd, void *data, size_t size);
    ssize_t (*pread)(int fd, void *data, size_t size, off_t offset);
    ssize_t (*write)(int fd, const void *data, size_t size);
    int (*fsync)(int fd);
    // fcntl's commands with an int argument or none (F_GETFL, F_SETFL,
    // F_SETLEASE, F_GETLEASE).
    int (*fcntl)(int fd, int command, int argument);
    int (*ioctl)(int fd, unsigned long request, void *argument);
    int (*flock)(int fd, int operation);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    int (*fchmod)(int fd, mode_t mode);
    ssize_t (*flistxattr)(int fd, char *names, size_t size);
    ssize_t (*fgetxattr)(int fd, const char *name, void *value, size_t size);
    int (*fsetxattr)(int fd, const char *name, const void *value, size_t size, int flags);
    int (*fremovexattr)(int fd, const char *name);
    int (*linkat)(int fromFolder, const char *from, int toFolder, const char *to, int flags);
    int (*renameat2)(int fromFolder, const char *from, int toFolder, const char *to,
                     unsigned flags);
    int (*unlinkat)(int folder, const char *name, int flags);
    DIR *(*fdopendir)(int fd);
    dirent *(*readdir)(DIR *entries);
    int (*closedir)(DIR *entries);
    ssize_t (*getrandom)(void *bytes, size_t count, unsigned flags);
    // A buffered stream writing to `fd`, which it closes when closed.
    std::FILE *(*writeStream)(int fd);
};

// The table in use.
const SystemCalls &Calls();
// The system's calls, for a table that wraps them.
const SystemCalls &RealSystemCalls();
// Puts `calls` in place; null puts the system's back.
void UseSystemCalls(const SystemCalls *calls);

}  // namespace quillet::posix
