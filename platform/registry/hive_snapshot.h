#pragma once
// The hive as parsed from its file at one moment: every key that has a
// section and the values of each. It is kept while the file is unchanged (the same
// device, inode, size, modification and change times), so a file is parsed
// once however many calls read it.
#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/hive_failure.h"
#include "platform/registry/hive_format.h"

struct HiveIdentity {
    bool present = false;  // false: there was no file
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{}, changed{};
    bool operator==(const HiveIdentity &other) const;
};

HiveIdentity HiveIdentityOf(const struct stat &status);

struct HiveStoredValue {
    uint32_t type = 0;
    std::vector<uint8_t> data;
    bool operator==(const HiveStoredValue &) const = default;
};

// Key paths and value names fold ASCII case, as the registry compares them.
std::string HiveFolded(std::string_view name);

struct HiveNamedValue {
    std::string name;  // folded
    HiveStoredValue value;
};

// One key's sections taken together.
struct HiveStoredKey {
    std::string path;  // folded
    size_t hash = 0;   // of the path
    bool cut = false;  // a path too long to be asked for: only the keys above it count
    std::vector<HiveNamedValue> values;  // in file order; the last copy of a name counts
};

struct HiveSnapshot {
    HiveIdentity identity;
    HiveFailure failure;  // reason kHiveNoFailure: the file was read (or was missing)
    // Every key that has a section, sorted by the path's hash, then the path.
    std::vector<HiveStoredKey> keys;

    bool readable() const { return failure.reason == kHiveNoFailure; }
    // The key has a section, or a key below it does.
    bool HasKey(std::string_view path) const;
    const HiveStoredValue *Find(std::string_view keyPath, std::string_view name) const;

private:
    // The paths in order, made when first asked for a key without a section.
    mutable std::vector<const std::string *> byPath_;
    mutable bool byPathMade_ = false;
};

// Reads what `source` holds into an empty `snapshot`; on any status but
// kHiveOk the snapshot is incomplete.
HiveStatus HiveReadSnapshot(HiveSource *source, HiveSnapshot *snapshot);

using HiveSnapshotPointer = std::shared_ptr<const HiveSnapshot>;

// The hive at `path` as it is now: the kept snapshot when the file is
// unchanged, else one parsed afresh (and kept). A missing file is an empty
// hive; one that cannot be read gives a snapshot with its failure.
HiveSnapshotPointer HiveCurrentSnapshot(const char *path);
// Drops the kept snapshot.
void HiveForgetSnapshot();
