#include "settings/hive_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

HiveFileState HiveOpenForReading(const char *path, int *fd, mode_t *mode) {
    // Non-blocking, so that a FIFO in the hive's place cannot hang the caller.
    *fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (*fd < 0) return errno == ENOENT || errno == ENOTDIR ? kHiveFileMissing : kHiveFileUnusable;
    struct stat status;
    if (fstat(*fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(*fd);
        *fd = -1;
        return kHiveFileUnusable;
    }
    *mode = status.st_mode & 07777;
    return kHiveFileOpen;
}
