/*
 * Supplies the registry's file table, the system's calls by default, and lets HiveUseFileLayer
 * swap in another by pointer, without a copy.
 */
#include "platform/registry/file_layer.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

int OpenAt(int folder, const char *name, int flags, mode_t mode) {
    return openat(folder, name, flags, mode);
}
int MakeFolder(const char *path, mode_t mode) { return mkdir(path, mode); }
int MemoryFile() { return memfd_create("quillet-hive", MFD_CLOEXEC); }

// The order must match HiveFileLayer's members: sync and close have the same type, so the compiler
// would not notice them swapped.
const HiveFileLayer kSystem = {OpenAt,   fstat,    lstat,  readlink, MakeFolder,
                               pread,    write,    fsync,  renameat, unlinkat,
                               fchown,   fchmod,   flock,  MemoryFile, close};

const HiveFileLayer *current = &kSystem;

}  // namespace

const HiveFileLayer &HiveFiles() { return *current; }
void HiveUseFileLayer(const HiveFileLayer *layer) { current = layer != nullptr ? layer : &kSystem; }
const HiveFileLayer &HiveSystemFiles() { return kSystem; }
