/*
 * Turns the hive path into an open folder and a plain file name. Links at the path's end are
 * followed one at a time, so that each can be checked before it is used; then missing folders are
 * made and the folder is opened. Its status is taken from the descriptor, so it describes the very
 * folder that later steps use.
 */
#include "platform/registry/hive_place.h"

#include <cerrno>
#include <climits>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include "platform/posix/system_calls.h"

namespace {

constexpr int kMostLinks = 40;

using quillet::posix::Calls;
using quillet::posix::SystemCalls;

// "hive.reg" has an empty parent and gives ".", so the result can always be opened.
std::string FolderOf(const std::string &path) {
    const std::string folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? "." : folder;
}

std::string NameOf(const std::string &path) { return std::filesystem::path(path).filename(); }

// Mode 0755 gives false, 0775 and 1777 give true: the sticky bit makes no difference.
bool OthersCanWrite(const struct stat &folder) { return (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

// Status of a folder, following links; false with errno set.
bool FolderStatus(const std::string &folder, struct stat *status) {
    const SystemCalls &files = Calls();
    const int fd = files.openat(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool known = files.fstat(fd, status) == 0;
    // close may change errno, and callers report the one from fstat.
    const int error = errno;
    files.close(fd);
    errno = error;
    return known;
}

// The link at `path` may be followed: it is the user's, or its folder's
// owner's, or no one else can write that folder.
bool MayFollow(const std::string &path, const struct stat &link) {
    struct stat folder;
    // A folder whose status cannot be had counts as a refusal.
    if (!FolderStatus(FolderOf(path), &folder)) return false;
    return !OthersCanWrite(folder) || link.st_uid == geteuid() || link.st_uid == folder.st_uid;
}

bool FollowLinks(std::string *path, HivePlace *place, HiveFailure *failure) {
    const SystemCalls &files = Calls();
    // Allows 40 links and one more pass to look at what the last leads to; a longer chain, or
    // links in a circle, ends in ELOOP.
    for (int hops = 0; hops <= kMostLinks; ++hops) {
        struct stat status;
        if (files.fstatat(AT_FDCWD, path->c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            // Also the case for a link that leads to nothing yet and for a missing folder, which
            // MakeFolders then makes.
            if (errno == ENOENT) return true;  // a new file
            *failure = HiveFailureOf(errno == ENOTDIR ? kHiveFolderUnusable : kHiveCannotOpen, errno);
            return false;
        }
        if (!S_ISLNK(status.st_mode)) return true;
        if (!MayFollow(*path, status)) {
            *failure = HiveFailureOf(kHiveLinkRefused);
            return false;
        }
        if (place->throughLinks && status.st_uid != place->linkOwner) {
            *failure = HiveFailureOf(kHiveLinkToOthersFile);
            return false;
        }
        place->throughLinks = true;
        place->linkOwner = status.st_uid;
        char target[PATH_MAX];
        const ssize_t length = files.readlinkat(AT_FDCWD, path->c_str(), target, sizeof target);
        // readlinkat cuts a long target without an error and adds no terminator, so a full buffer
        // is taken as cut.
        if (length < 0 || static_cast<size_t>(length) >= sizeof target) {
            *failure = HiveFailureOf(kHiveCannotOpen, length < 0 ? errno : ENAMETOOLONG);
            return false;
        }
        // A relative target counts from the link's own folder: "../b/x.reg" read at
        // "/home/a/hive.reg" becomes "/home/a/../b/x.reg".
        const std::string next(target, static_cast<size_t>(length));
        *path = next[0] == '/' ? next : FolderOf(*path) + "/" + next;
    }
    *failure = HiveFailureOf(kHiveCannotOpen, ELOOP);
    return false;
}

// A folder the superuser made goes to the owner of the folder above it.
void GiveToParentsOwner(const std::string &folder) {
    if (geteuid() != 0) return;
    struct stat parent;
    if (!FolderStatus(FolderOf(folder), &parent) || parent.st_uid == 0) return;
    const SystemCalls &files = Calls();
    const int fd = files.openat(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return;
    files.fchown(fd, parent.st_uid, parent.st_gid);
    files.close(fd);
}

bool MakeFolders(const std::string &folder, HiveFailure *failure) {
    struct stat status;
    if (FolderStatus(folder, &status)) return true;
    // Each prefix that ends before a "/" is a folder above the file.
    for (size_t i = 1; i <= folder.size(); ++i) {
        // Stops at the end of each part and passes over doubled slashes: "/a//b" makes "/a", then
        // "/a//b". Starting at 1 leaves out the empty prefix before a leading slash.
        if (i < folder.size() && (folder[i] != '/' || folder[i - 1] == '/')) continue;
        const std::string prefix = folder.substr(0, i);
        if (Calls().mkdirat(AT_FDCWD, prefix.c_str(), 0700) == 0) {
            GiveToParentsOwner(prefix);
        } else if (errno != EEXIST) {
            *failure = HiveFailureOf(kHiveFolderUnusable, errno);
            return false;
        }
    }
    return true;
}

}  // namespace

// Expects a fresh HivePlace: throughLinks and linkOwner left from an earlier call would be
// compared with this path's links.
bool HiveOpenPlace(const char *path, HivePlace *place, HiveFailure *failure) {
    std::string target = path;
    if (!FollowLinks(&target, place, failure)) return false;
    place->folder = FolderOf(target);
    place->name = NameOf(target);
    // A path ending in "/" has no last part.
    if (place->name.empty()) {
        *failure = HiveFailureOf(kHiveNotAFile);
        return false;
    }
    if (!MakeFolders(place->folder, failure)) return false;
    const SystemCalls &files = Calls();
    place->folderFd =
        files.openat(AT_FDCWD, place->folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (place->folderFd < 0 || files.fstat(place->folderFd, &place->folderStatus) != 0) {
        *failure = HiveFailureOf(kHiveFolderUnusable, errno);
        // Comes after errno has been stored, since close may change it.
        HiveClosePlace(place);
        return false;
    }
    place->shared = OthersCanWrite(place->folderStatus);
    return true;
}

// Resetting the descriptor to -1 makes a second call, or one after a failed open, do nothing.
void HiveClosePlace(HivePlace *place) {
    if (place->folderFd >= 0) Calls().close(place->folderFd);
    place->folderFd = -1;
}
