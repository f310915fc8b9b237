#pragma once
// The system calls the file layer makes, behind one table so that the fuzz
// targets can fail any of them at chosen points. The table in use is the
// real one unless a test puts another in its place.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdio>

namespace quillet::app {

struct FileOps {
    int (*openat)(int folder, const char *name, int flags, mode_t mode);
    int (*fstat)(int fd, struct stat *status);
    int (*fstatat)(int folder, const char *name, struct stat *status, int flags);
    int (*flock)(int fd, int operation);
    ssize_t (*read)(int fd, void *data, size_t size);
    int (*fchown)(int fd, uid_t owner, gid_t group);
    int (*fchmod)(int fd, mode_t mode);
    ssize_t (*flistxattr)(int fd, char *names, size_t size);
    ssize_t (*fgetxattr)(int fd, const char *name, void *value, size_t size);
    int (*fsetxattr)(int fd, const char *name, const void *value, size_t size, int flags);
    int (*fremovexattr)(int fd, const char *name);
    int (*fsync)(int fd);
    int (*linkat)(int fromFolder, const char *from, int toFolder, const char *to, int flags);
    int (*renameat2)(int fromFolder, const char *from, int toFolder, const char *to,
                     unsigned flags);
    int (*unlinkat)(int folder, const char *name, int flags);
    int (*close)(int fd);
    // fcntl's F_SETLEASE and F_GETLEASE.
    int (*setLease)(int fd, int type);
    int (*getLease)(int fd);
    // A buffered stream writing to `fd`, which it closes when closed.
    std::FILE *(*writeStream)(int fd);
};

const FileOps &RealFileOps();
const FileOps &Ops();
// Null puts the real table back.
void UseFileOps(const FileOps *ops);

}  // namespace quillet::app
