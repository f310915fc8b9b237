#pragma once
// Every file operation the registry library makes, through one table: the
// system's calls normally, or a table that injects faults (the fuzz target's).
#include <sys/stat.h>
#include <sys/types.h>

struct HiveFileLayer {
    int (*openAt)(int folder, const char *name, int flags, mode_t mode);
    int (*status)(int fd, struct stat *status);
    int (*linkStatus)(const char *path, struct stat *status);  // lstat
    ssize_t (*readLink)(const char *path, char *buffer, size_t capacity);
    int (*makeFolder)(const char *path, mode_t mode);
    ssize_t (*readAt)(int fd, void *buffer, size_t count, off_t offset);
    ssize_t (*write)(int fd, const void *bytes, size_t count);
    int (*sync)(int fd);
    int (*renameAt)(int fromFolder, const char *from, int toFolder, const char *to);
    int (*unlinkAt)(int folder, const char *name, int flags);
    int (*changeOwner)(int fd, uid_t owner, gid_t group);
    int (*changeMode)(int fd, mode_t mode);
    int (*lock)(int fd, int operation);  // flock
    int (*memoryFile)();                 // an anonymous file for intermediate results
    int (*close)(int fd);
};

// The table in use.
const HiveFileLayer &HiveFiles();
// Puts `layer` in place; null puts the system's calls back.
void HiveUseFileLayer(const HiveFileLayer *layer);
// The system's calls, for a layer that wraps them.
const HiveFileLayer &HiveSystemFiles();
