/*
 * Checks all planned backups against all files being edited before anything is written. Each path
 * becomes an Identity, combining its normalized spelling with the status of the name itself and of
 * what it leads to. Inodes reveal links and hard links, while spelling covers names that do not
 * exist yet. The first collision found throws.
 */
#include "editor/app/io/backup_names.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "editor/app/command_error.h"
#include "editor/app/io/opened_file.h"
#include "platform/posix/system_calls.h"

namespace quillet::app {
namespace {

struct Identity {
    std::string spelled;                  // the path made plain, for files yet to exist
    std::optional<struct stat> name;      // the name itself (a link as a link)
    std::optional<struct stat> reached;   // what it leads to
};

std::optional<struct stat> Status(const std::string &path, bool followLinks) {
    struct stat status {};
    if (posix::Calls().fstatat(AT_FDCWD, path.c_str(), &status, followLinks ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return status;
}

Identity IdentityOf(const std::string &path) {
    std::error_code error;
    // Makes different spellings comparable without touching the disk: in folder /w, "x/../f" and
    // "f" both become "/w/f".
    std::filesystem::path plain = std::filesystem::absolute(path, error).lexically_normal();
    return {plain.string(), Status(path, false), Status(path, true)};
}

// A missing status matches nothing, so two names that do not exist are not taken for one file.
bool SameFileIfBoth(const std::optional<struct stat> &a, const std::optional<struct stat> &b) {
    return a && b && SameFile(*a, *b);
}

// Whether writing at `backup` would take the place of `file` or of what it
// leads to: the same name, a link to it, or another name of it.
bool TakesThePlaceOf(const Identity &backup, const Identity &file) {
    // The second test finds hard links, the third a backup name that is the target of an edited
    // link, the last two names that lead to one file.
    return backup.spelled == file.spelled || SameFileIfBoth(backup.name, file.name) ||
           SameFileIfBoth(backup.name, file.reached) || SameFileIfBoth(backup.reached, file.reached);
}

[[noreturn]] void Refuse(const BackupOf &edit, const std::string &why) {
    throw CommandError("cannot keep a backup of " + edit.file + " as " + edit.backup + ": " + why +
                       "; nothing was changed");
}

}  // namespace

void RefuseCollidingBackups(const std::vector<BackupOf> &edits) {
    std::vector<Identity> files;
    std::vector<Identity> backups;
    for (const BackupOf &edit : edits) {
        files.push_back(IdentityOf(edit.file));
        backups.push_back(IdentityOf(edit.backup));
    }
    for (size_t i = 0; i < edits.size(); ++i) {
        // Runs over every j, not just later ones, because the backup of one edit may hit a file
        // listed before it; j == i tests a backup against its own file.
        for (size_t j = 0; j < edits.size(); ++j) {
            if (TakesThePlaceOf(backups[i], files[j])) {
                if (i != j) Refuse(edits[i], "that is " + edits[j].file + ", also being edited");
                Refuse(edits[i], files[i].name && S_ISLNK(files[i].name->st_mode)
                                     ? "that is the link being edited or its target"
                                     : "that is the file itself");
            }
            // Listing f twice with backup f~ passes, but two different files sharing one backup
            // name are refused, since the second backup would overwrite the first.
            const bool sameFile = files[i].spelled == files[j].spelled || SameFileIfBoth(files[i].reached, files[j].reached);
            if (!sameFile && backups[i].spelled == backups[j].spelled) {
                Refuse(edits[i], "that is also where the backup of " + edits[j].file + " goes");
            }
        }
    }
}

}  // namespace quillet::app
