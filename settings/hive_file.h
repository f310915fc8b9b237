#pragma once
// Opening the hive file for reading. A missing file is an empty hive; a path
// that is not a regular file (a folder, a device) cannot be a hive.
#include <sys/types.h>

enum HiveFileState { kHiveFileOpen, kHiveFileMissing, kHiveFileUnusable };

// On kHiveFileOpen, *fd is open for reading and *mode holds its permissions.
HiveFileState HiveOpenForReading(const char *path, int *fd, mode_t *mode);
