#include "editor/app/io/file_replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <set>

#include "editor/app/command_error.h"
#include "platform/posix/durable_replace.h"
#include "platform/posix/inode_flags.h"
#include "platform/posix/system_calls.h"
#include "platform/posix/unique_fd.h"

namespace quillet::app {
namespace {

using posix::Calls;
using posix::UniqueFd;

constexpr const char *kTemporaryMark = ".quillet-tmp-";
constexpr size_t kNameRoom = 200;  // of a name's 255 bytes, with the mark and suffix
constexpr int kNameAttempts = 100;
constexpr const char *kAccessAcl = "system.posix_acl_access";

[[noreturn]] void FailWrite(const std::string &name, int error) {
    throw CommandError("cannot write " + name + ": " + std::strerror(error));
}

// Without the entropy source the names only need to differ.
constexpr posix::FreshNames kFreshNames = {
    8, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", kNameAttempts, true};

// ".NAME.quillet-tmp-": a name too long to fit whole keeps its start and a
// hash of all of it, so that no two files share a prefix.
std::string TemporaryPrefix(const std::string &name) {
    std::string prefix(".");
    if (name.size() <= kNameRoom) {
        prefix += name;
    } else {
        std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
        for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
        prefix.append(name, 0, kNameRoom - 16).append("~").append(hex);  // longer than any whole name
    }
    prefix.append(kTemporaryMark);
    return prefix;
}

// A temporary name of ours for `name`: its prefix and a suffix of our kind.
bool IsTemporaryOf(const char *entry, const std::string &prefix) {
    return std::strncmp(entry, prefix.c_str(), prefix.size()) == 0 &&
           posix::IsFreshSuffix(entry + prefix.size(), kFreshNames);
}

// The new file while it is written: unnamed when the system allows it, else
// under a temporary name of ours that is removed on failure.
class NewFile {
public:
    NewFile(const OpenedFile &target, mode_t mode) : target_(target), file_(target.folder.get()) {
        if (Calls().faccessat(AT_FDCWD, "/proc/self/fd", X_OK, 0) == 0) {
            UniqueFd unnamed(Calls().openat(target.folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
            if (unnamed.valid()) {
                file_.TakeUnnamed(std::move(unnamed));
                return;
            }
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) FailInFolder(errno);
        }
        if (file_.CreateFresh(TemporaryPrefix(target.name), kFreshNames, mode)) return;
        if (errno == EEXIST) Fail(EEXIST);
        FailInFolder(errno);
    }
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    int fd() const { return file_.fd(); }
    [[noreturn]] void Fail(int error) const { FailWrite(target_.shownName, error); }
    // A file that cannot be made in the folder: the folder is the problem.
    [[noreturn]] void FailInFolder(int error) const {
        if (error != EACCES && error != EPERM && error != EROFS) Fail(error);
        throw CommandError("cannot write " + target_.shownName + ": the folder " + target_.folderPath +
                           " cannot be written: " + std::strerror(error));
    }

    void Write(const ContentWriter &write) {
        UniqueFd copy(Calls().dup(fd()));
        if (!copy.valid()) Fail(errno);
        // Closed however `write` ends, a throw included.
        std::unique_ptr<std::FILE, int (*)(std::FILE *)> stream(Calls().writeStream(copy.get()), &std::fclose);
        if (stream == nullptr) Fail(errno);
        copy.Release();  // the stream's now
        errno = 0;
        int error = 0;
        if (!write(stream.get()) || std::fflush(stream.get()) != 0) error = errno != 0 ? errno : EIO;
        if (std::fclose(stream.release()) != 0 && error == 0) error = errno != 0 ? errno : EIO;
        if (error != 0) Fail(error);
    }

    // Gives the finished file the target's name where no file is.
    void PublishNew() {
        const int folder = target_.folder.get();
        const char *name = target_.name.c_str();
        if (!file_.named()) {
            if (Calls().linkat(AT_FDCWD, SelfPath().c_str(), folder, name, AT_SYMLINK_FOLLOW) != 0) Fail(errno);
            return;
        }
        if (file_.Rename(target_.name, RENAME_NOREPLACE) == 0) return;
        if (errno != EINVAL) Fail(errno);
        // No RENAME_NOREPLACE here: a link does the same.
        const char *from = file_.name().c_str();
        if (Calls().linkat(folder, from, folder, name, 0) != 0) Fail(errno);
        Calls().unlinkat(folder, from, 0);
        file_.Forget();
    }

    // Renames the finished file over whatever has the target's name.
    void PublishOver() {
        Name();
        if (file_.Rename(target_.name, 0) != 0) Fail(errno);
    }

    // Forces the finished file to disk, and once it has its name, the
    // folder, so that the rename itself lasts.
    void Sync() const {
        if (file_.Sync() != 0) Fail(errno);
    }
    // A folder that cannot be synced is no reason to report the write as
    // failed.
    void SyncFolder() const { file_.SyncFolder(); }

    // Exchanges the finished file with what the target's name holds, which
    // lands only when `stillRead` says that is the file read; otherwise the
    // two are exchanged back and VersionChanged thrown. Without exchanges
    // (some file systems), the name is checked just before a rename.
    void PublishInPlaceOf(const std::function<void()> &checkBefore,
                          const std::function<bool(int folder, const char *name)> &stillRead) {
        Name();
        const int folder = target_.folder.get();
        // Locked before it takes the name, so that the next edit, which
        // opens and locks what the name holds, waits until this one has
        // looked at and removed what came out (its clean-up would take it).
        Calls().flock(fd(), LOCK_EX | LOCK_NB);
        checkBefore();
        if (file_.Rename(target_.name, RENAME_EXCHANGE) != 0) {
            if (errno != EINVAL) Fail(errno);
            PublishOver();
            return;
        }
        // The temporary name now holds what was under the file's name.
        if (stillRead(folder, file_.name().c_str())) {
            Calls().unlinkat(folder, file_.name().c_str(), 0);
            file_.Forget();
            return;
        }
        const bool putBack = file_.Rename(target_.name, RENAME_EXCHANGE) == 0;
        const int error = putBack ? 0 : errno;
        // A version renamed over the name in between came out instead of
        // ours: the newer goes back under the name, and neither is ours to
        // remove.
        std::optional<bool> ours;
        for (int look = 0; putBack && !ours && look < 2; ++look) ours = HoldsThisFile(file_.name());
        if (putBack && !ours) {
            // Not known whose it is: left for the next edit's clean-up.
            file_.Forget();
            throw VersionChanged(target_.shownName + " changed while it was read");
        }
        const bool newerCameOut = putBack && !*ours;
        if (newerCameOut) file_.Rename(target_.name, RENAME_EXCHANGE);
        if (!putBack || newerCameOut) {
            const std::string other = file_.name();
            file_.Forget();
            throw CommandError("cannot write " + target_.shownName +
                               ": another program changed it meanwhile, and its version could not be put back" +
                               (putBack ? std::string() : " (" + std::string(std::strerror(error)) + ")") +
                               ": it is under " + other);
        }
        throw VersionChanged(target_.shownName + " changed while it was read");
    }

private:
    // Whether `name` holds the new file; none when that cannot be seen.
    std::optional<bool> HoldsThisFile(const std::string &name) const {
        struct stat mine {};
        struct stat there {};
        if (Calls().fstat(fd(), &mine) != 0 ||
            Calls().fstatat(target_.folder.get(), name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0) {
            return std::nullopt;
        }
        return SameFile(mine, there);
    }

    std::string SelfPath() const { return "/proc/self/fd/" + std::to_string(fd()); }

    // A name of its own for an unnamed file: a link cannot replace a file.
    void Name() {
        std::string temporary;
        for (int attempt = 0; attempt < kNameAttempts && !file_.named(); ++attempt) {
            posix::FreshName(TemporaryPrefix(target_.name), kFreshNames, &temporary);
            if (Calls().linkat(AT_FDCWD, SelfPath().c_str(), target_.folder.get(), temporary.c_str(),
                               AT_SYMLINK_FOLLOW) == 0) {
                file_.TakeName(temporary);
            } else if (errno != EEXIST) {
                Fail(errno);
            }
        }
        if (!file_.named()) Fail(EEXIST);
    }

    const OpenedFile &target_;
    // Its temporary name, while it has one, is removed when it goes.
    posix::DurableReplace file_;
};

std::optional<std::string> XattrNames(int fd, const std::string &shownName) {
    for (int attempt = 0;; ++attempt) {
        const ssize_t size = Calls().flistxattr(fd, nullptr, 0);
        if (size < 0) {
            if (errno == ENOTSUP) return std::nullopt;
            throw CommandError("cannot read the extended attributes of " + shownName + ": " +
                               std::strerror(errno));
        }
        std::string names(static_cast<size_t>(size), '\0');
        const ssize_t got = size == 0 ? 0 : Calls().flistxattr(fd, names.data(), names.size());
        if (got < 0 && errno == ERANGE && attempt < 4) continue;  // grew meanwhile
        if (got < 0) {
            throw CommandError("cannot read the extended attributes of " + shownName + ": " +
                               std::strerror(errno));
        }
        names.resize(static_cast<size_t>(got));
        return names;
    }
}

// Every extended attribute of `from` onto `to`; an access ACL that `to` got
// from its folder's default ACL, and `from` does not have, is removed.
void CopyXattrs(int from, int to, const std::string &shownName) {
    const std::optional<std::string> names = XattrNames(from, shownName);
    std::set<std::string> copied;
    if (names) {
        for (size_t at = 0; at < names->size();) {
            const std::string name = names->c_str() + at;
            at += name.size() + 1;
            if (name.empty()) continue;
            std::string value;
            ssize_t got = -1;
            for (int attempt = 0; attempt < 4; ++attempt) {
                const ssize_t size = Calls().fgetxattr(from, name.c_str(), nullptr, 0);
                if (size < 0) break;
                value.assign(static_cast<size_t>(size), '\0');
                got = size == 0 ? 0 : Calls().fgetxattr(from, name.c_str(), value.data(), value.size());
                if (got >= 0 || errno != ERANGE) break;
            }
            if (got < 0) {
                if (errno == ENODATA) continue;  // removed meanwhile
                throw CommandError("cannot read the extended attribute " + name + " of " +
                                   shownName + ": " + std::strerror(errno));
            }
            if (Calls().fsetxattr(to, name.c_str(), value.data(), static_cast<size_t>(got), 0) != 0) {
                throw CommandError("cannot keep the extended attribute " + name + " of " +
                                   shownName + ": " + std::strerror(errno) +
                                   "; the file is left as it was");
            }
            copied.insert(name);
        }
    }
    if (copied.count(kAccessAcl) == 0) Calls().fremovexattr(to, kAccessAcl);
}

// The inode flags of `from` onto `to`; those that do not take are warned of.
void KeepInodeFlagsOf(int from, int to, const std::string &shownName, std::vector<std::string> &warnings) {
    char lost[posix::kInodeFlagCount + 1];
    posix::KeepInodeFlags(from, to, lost);
    if (lost[0] != '\0') {
        warnings.push_back("the attributes +" + std::string(lost) + " (chattr) of " + shownName + " could not be kept");
    }
}

std::string Octal(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Owner and group first (changing them clears setuid/setgid), then the mode.
void KeepOwnerAndMode(const NewFile &file, const struct stat &old, const std::string &shownName,
                      std::vector<std::string> &warnings) {
    struct stat now {};
    if (Calls().fstat(file.fd(), &now) != 0) file.Fail(errno);
    if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
        // Keeping the owner needs privileges; the group often works alone.
        if (Calls().fchown(file.fd(), old.st_uid, old.st_gid) != 0) {
            Calls().fchown(file.fd(), static_cast<uid_t>(-1), old.st_gid);
        }
        if (Calls().fstat(file.fd(), &now) != 0) file.Fail(errno);
        if (now.st_uid != old.st_uid) {
            warnings.push_back("the owner of " + shownName + " could not be kept: it is now yours");
        }
        if (now.st_gid != old.st_gid) warnings.push_back("the group of " + shownName + " could not be kept");
    }
    if (Calls().fchmod(file.fd(), old.st_mode & 07777) != 0) file.Fail(errno);
    if (Calls().fstat(file.fd(), &now) != 0) file.Fail(errno);
    if ((now.st_mode & 07777) != (old.st_mode & 07777)) {
        warnings.push_back("the mode of " + shownName + " could not be kept: " + Octal(now.st_mode) +
                           " instead of " + Octal(old.st_mode));
    }
}

// Throws VersionChanged unless `file`, and its name, are as they were when
// it was opened.
void CheckStillAsRead(const OpenedFile &file) {
    struct stat now {};
    if (Calls().fstat(file.file.get(), &now) != 0) FailWrite(file.shownName, errno);
    if (!Untouched(file.status, now) || !LeaseStillHeld(file)) {
        throw VersionChanged(file.shownName + " changed while it was read");
    }
    if (!NameStillRefersTo(file.folder.get(), file.name, file.status)) {
        throw VersionChanged("cannot write " + file.shownName + ": another program replaced it meanwhile");
    }
}

// `name` holds the file read, unchanged (its change time moves with the
// exchange itself), and nobody opened it to write meanwhile.
bool HoldsTheFileRead(const OpenedFile &file, int folder, const char *name) {
    struct stat there {};
    struct stat now {};
    return Calls().fstatat(folder, name, &there, AT_SYMLINK_NOFOLLOW) == 0 &&
           SameVersion(there, file.status) && Calls().fstat(file.file.get(), &now) == 0 &&
           SameVersion(now, file.status) && LeaseStillHeld(file);
}

// What the new file may take the place of.
enum class Over { TheFileRead, Anything, Nothing };

// A new file at `destination`'s name with the owner, mode and attributes of
// `like` (none: a new file's).
Replacement WriteNewFile(const OpenedFile &destination, const OpenedFile *like, Over over,
                         const ContentWriter &write) {
    Replacement result;
    NewFile created(destination, like != nullptr ? 0600 : 0666);
    created.Write(write);
    if (like != nullptr) {
        KeepOwnerAndMode(created, like->status, destination.shownName, result.warnings);
        CopyXattrs(like->file.get(), created.fd(), destination.shownName);
        KeepInodeFlagsOf(like->file.get(), created.fd(), destination.shownName, result.warnings);
    }
    created.Sync();
    if (Calls().fstat(created.fd(), &result.written) != 0) created.Fail(errno);
    switch (over) {
    case Over::Nothing: created.PublishNew(); break;
    case Over::Anything: created.PublishOver(); break;
    case Over::TheFileRead: created.PublishInPlaceOf(
        [&] { CheckStillAsRead(destination); },
        [&](int folder, const char *name) { return HoldsTheFileRead(destination, folder, name); });
        break;
    }
    created.SyncFolder();
    return result;
}

}  // namespace

Replacement ReplaceContent(const OpenedFile &file, const ContentWriter &write) {
    if (!file.exists()) return WriteNewFile(file, nullptr, Over::Nothing, write);
    Replacement result = WriteNewFile(file, &file, Over::TheFileRead, write);
    if (file.status.st_nlink > 1) {
        const auto others = static_cast<unsigned long>(file.status.st_nlink - 1);
        result.warnings.push_back(file.filePath + " had " + std::to_string(others) +
                                  (others == 1 ? " other hard link" : " other hard links") +
                                  ": the new text is under this name only, the others keep the old text");
    }
    return result;
}

Replacement WriteBackup(const std::string &path, const OpenedFile &original,
                        const ContentWriter &write) {
    const OpenedFile backup = OpenFolderFor(path);
    // Stale temporaries of an earlier backup go only under that backup's
    // lock: an edit of it as a file of its own may be writing one.
    struct stat seen {};
    UniqueFd earlier;
    if (Calls().fstatat(backup.folder.get(), backup.name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(seen.st_mode)) {
        earlier = UniqueFd(Calls().openat(backup.folder.get(), backup.name.c_str(),
                                        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0));
    }
    if (earlier.valid() && Calls().flock(earlier.get(), LOCK_EX | LOCK_NB) == 0) {
        RemoveStaleTemporaries(backup.folder.get(), backup.name);
    }
    return WriteNewFile(backup, &original, Over::Anything, write);
}

void RemoveStaleTemporaries(int folder, const std::string &name) {
    UniqueFd listed(Calls().openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (!listed.valid()) return;
    DIR *entries = Calls().fdopendir(listed.get());
    if (entries == nullptr) return;
    listed.Release();  // closed with `entries`
    const std::string prefix = TemporaryPrefix(name);
    const uid_t self = geteuid();
    while (const dirent *entry = Calls().readdir(entries)) {
        if (!IsTemporaryOf(entry->d_name, prefix)) continue;
        struct stat status {};
        if (Calls().fstatat(folder, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
        // Only regular files of this user: nobody else's, nothing else.
        if (S_ISREG(status.st_mode) && status.st_uid == self) Calls().unlinkat(folder, entry->d_name, 0);
    }
    Calls().closedir(entries);
}

}  // namespace quillet::app
