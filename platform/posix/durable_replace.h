#pragma once
// The durable replace of a file: its new version is written to a temporary
// file in the same folder, forced to disk, renamed to the file's name, and
// the folder is synced so that the rename itself lasts. A crash at any point
// leaves the old file or the new one, never a torn one; a temporary name
// that never took the file's place is removed when the DurableReplace goes.
// What else is kept (owner, mode, attributes) and what the rename may take
// the place of are the caller's rules, on top.
#include <sys/types.h>

#include <cstddef>
#include <string>

#include "platform/posix/unique_fd.h"

namespace quillet::posix {

// How fresh temporary names are made: a prefix and a random suffix.
struct FreshNames {
    size_t suffixLength;  // at most 64
    const char *letters;  // the suffix's alphabet
    int attempts;         // names tried before giving up with EEXIST
    // Without the entropy source: names that only differ (a counter), or
    // failure with getrandom's errno.
    bool countWithoutEntropy;
};

// `prefix` and a fresh suffix; false with errno set when there is no
// entropy and the names may not fall back to a counter.
bool FreshName(const std::string &prefix, const FreshNames &names, std::string *name);

// Whether `suffix` could be one FreshName gave.
bool IsFreshSuffix(const char *suffix, const FreshNames &names);

class DurableReplace {
public:
    // The new file goes into `folder` (a descriptor the caller keeps open).
    explicit DurableReplace(int folder) : folder_(folder) {}
    ~DurableReplace();
    DurableReplace(const DurableReplace &) = delete;
    DurableReplace &operator=(const DurableReplace &) = delete;

    // Makes the new file under `name`, which must not exist. False with
    // errno set.
    bool CreateNamed(const std::string &name, mode_t mode);
    // Makes it under a fresh name; EEXIST once every name tried was taken.
    bool CreateFresh(const std::string &prefix, const FreshNames &names, mode_t mode);
    // Takes a new file made without a name (O_TMPFILE).
    void TakeUnnamed(UniqueFd fd) { fd_ = std::move(fd); }
    // The name the caller gave the unnamed file (a link to it).
    void TakeName(std::string name) { name_ = std::move(name); }
    // The temporary name is no longer ours to remove.
    void Forget() { name_.clear(); }

    int fd() const { return fd_.get(); }
    int folder() const { return folder_; }
    bool named() const { return !name_.empty(); }
    const std::string &name() const { return name_; }

    // Each gives 0, or -1 with errno set.
    int Sync() const;
    int Close() { return fd_.Close(); }
    // renameat2 of the temporary name to `target`. Unless `flags` holds
    // RENAME_EXCHANGE (after which the temporary name holds what `target`
    // held), the temporary name is gone.
    int Rename(const std::string &target, unsigned flags);
    int SyncFolder() const;

private:
    int folder_;
    UniqueFd fd_;
    std::string name_;
};

}  // namespace quillet::posix
