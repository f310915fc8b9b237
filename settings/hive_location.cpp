/*
 * Picks the hive file's path from environment variables and creates the folders above it.
 * HiveLocate only composes text and touches no file, while HiveMakeFolders works on whatever path
 * it is handed, so a reader can locate a hive without creating anything.
 */
#include "settings/hive_location.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

namespace {

const char *Variable(const char *name) {
    const char *value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

bool Join(char *path, size_t capacity, const char *folder, const char *rest) {
    const int length = std::snprintf(path, capacity, "%s%s", folder, rest);
    return length > 0 && static_cast<size_t>(length) < capacity;
}

}  // namespace

bool HiveLocate(char *path, size_t capacity) {
    // The first variable that is set and non-empty decides. If its path does not fit, the call
    // fails instead of trying the next variable.
    if (const char *own = Variable("QUILLET_REGISTRY")) return Join(path, capacity, own, "");
    if (const char *config = Variable("XDG_CONFIG_HOME"))
        return Join(path, capacity, config, "/quillet/registry.reg");
    if (const char *home = Variable("HOME"))
        return Join(path, capacity, home, "/.config/quillet/registry.reg");
    return false;
}

bool HiveMakeFolders(const char *path) {
    char folder[kHivePathCapacity];
    const size_t length = std::strlen(path);
    if (length >= sizeof folder) return false;
    std::memcpy(folder, path, length + 1);
    char *last = std::strrchr(folder, '/');
    if (last == nullptr || last == folder) return true;
    struct stat status;
    *last = '\0';
    const bool there = stat(folder, &status) == 0 && S_ISDIR(status.st_mode);
    *last = '/';
    if (there) return true;
    // Each prefix that ends before a "/" is a folder above the file.
    for (size_t i = 1; i < length; ++i) {
        // A doubled slash ends no new folder: "/a//b/f" is cut at "/a" and "/a//b" only.
        if (folder[i] != '/' || folder[i - 1] == '/') continue;
        folder[i] = '\0';
        // EEXIST counts as made, which also covers another process creating the same folder
        // meanwhile.
        const bool made = mkdir(folder, 0700) == 0 || errno == EEXIST;
        folder[i] = '/';
        if (!made) return false;
    }
    return true;
}
