#include "platform/registry/hive_snapshot.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>

#include "platform/registry/file_layer.h"
#include "platform/registry/hive_format.h"

namespace {

HiveSnapshotPointer kept;
// The kept snapshot's file stays open, so that its inode cannot be given to
// another file while the snapshot is compared against it.
int keptFd = -1;

void Keep(HiveSnapshotPointer snapshot, int fd) {
    if (keptFd >= 0) HiveFiles().close(keptFd);
    kept = std::move(snapshot);
    keptFd = fd;
}

struct Collector {
    HiveSnapshot *snapshot;
    bool inKey = false;  // a section whose values count is being read
    size_t key = 0;      // its index in the snapshot's keys
    bool nameUsable = false;
    HiveNamedValue value;
};

void OnValueStarts(void *context, const HiveName *name, uint32_t type) {
    Collector *c = static_cast<Collector *>(context);
    c->nameUsable = !name->cut && c->inKey;
    if (c->nameUsable) c->value.name = HiveFolded({name->text, name->length});
    c->value.value.type = type;
    c->value.value.data.clear();
}

void OnValueBytes(void *context, const uint8_t *bytes, size_t count) {
    Collector *c = static_cast<Collector *>(context);
    if (c->nameUsable) c->value.value.data.insert(c->value.value.data.end(), bytes, bytes + count);
}

void OnEntry(void *context, const HiveEntry *entry) {
    Collector *c = static_cast<Collector *>(context);
    if (entry->kind == kHiveSection) {
        HiveStoredKey key;
        key.path = HiveFolded({entry->name->text, entry->name->length});
        key.cut = entry->name->cut;
        c->snapshot->keys.push_back(std::move(key));
        c->inKey = !entry->name->cut;
        c->key = c->snapshot->keys.size() - 1;
    } else if (entry->kind == kHiveValue && c->nameUsable) {
        c->snapshot->keys[c->key].values.push_back(std::move(c->value));
        c->value = {};
        c->nameUsable = false;
    }
}

// Sorts the keys by path and joins the sections of one key, in file order.
void JoinSections(HiveSnapshot *snapshot) {
    std::vector<HiveStoredKey> &keys = snapshot->keys;
    std::stable_sort(keys.begin(), keys.end(), [](const HiveStoredKey &a, const HiveStoredKey &b) {
        return a.path < b.path || (a.path == b.path && a.cut < b.cut);
    });
    size_t kept = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (kept > 0 && keys[kept - 1].path == keys[i].path && keys[kept - 1].cut == keys[i].cut) {
            auto &values = keys[kept - 1].values;
            for (HiveNamedValue &value : keys[i].values) values.push_back(std::move(value));
        } else {
            if (kept != i) keys[kept] = std::move(keys[i]);
            ++kept;
        }
    }
    keys.resize(kept);
}

// The first key at or after `path` in the sorted keys.
std::vector<HiveStoredKey>::const_iterator LowerBound(const std::vector<HiveStoredKey> &keys,
                                                      const std::string &path) {
    return std::lower_bound(keys.begin(), keys.end(), path,
                            [](const HiveStoredKey &key, const std::string &p) { return key.path < p; });
}

void Parse(int fd, HiveSnapshot *snapshot) {
    HiveSource source;
    HiveSourceFromFd(&source, fd);
    const int before = errno;
    errno = 0;
    const HiveStatus status = HiveReadSnapshot(&source, snapshot);
    if (status == kHiveOk) return;
    const int error = errno != 0 ? errno : EIO;
    errno = before;
    snapshot->keys.clear();
    snapshot->failure = status == kHiveMalformed ? HiveFailureOf(kHiveMalformedFile)
                                                 : HiveFailureOf(kHiveCannotRead, error);
}

HiveSnapshotPointer Failed(HiveFailure failure) {
    auto snapshot = std::make_shared<HiveSnapshot>();
    snapshot->failure = failure;
    return snapshot;
}

}  // namespace

HiveStatus HiveReadSnapshot(HiveSource *source, HiveSnapshot *snapshot) {
    Collector collector{snapshot, false, 0, false, {}};
    const HiveReadEvents events{&collector, OnValueStarts, OnValueBytes, OnEntry};
    const HiveStatus status = HiveRead(source, &events);
    JoinSections(snapshot);
    return status;
}

bool HiveIdentity::operator==(const HiveIdentity &other) const {
    return present == other.present && device == other.device && inode == other.inode &&
           size == other.size && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec &&
           changed.tv_nsec == other.changed.tv_nsec;
}

HiveIdentity HiveIdentityOf(const struct stat &status) {
    return {true, status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

std::string HiveFolded(std::string_view name) {
    std::string folded(name);
    for (char &c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

bool HiveSnapshot::HasKey(std::string_view path) const {
    const std::string folded = HiveFolded(path);
    const auto exact = LowerBound(keys, folded);
    if (exact != keys.end() && exact->path == folded && !exact->cut) return true;
    // A key below it: the first path after "path\" starts with it.
    const std::string below = folded + '\\';
    const auto next = LowerBound(keys, below);
    return next != keys.end() && next->path.compare(0, below.size(), below) == 0;
}

const HiveStoredValue *HiveSnapshot::Find(std::string_view keyPath, std::string_view name) const {
    const std::string folded = HiveFolded(keyPath);
    auto key = LowerBound(keys, folded);
    while (key != keys.end() && key->path == folded && key->cut) ++key;
    if (key == keys.end() || key->path != folded) return nullptr;
    const std::string foldedName = HiveFolded(name);
    for (auto value = key->values.rbegin(); value != key->values.rend(); ++value)
        if (value->name == foldedName) return &value->value;
    return nullptr;
}

HiveSnapshotPointer HiveCurrentSnapshot(const char *path) {
    const HiveFileLayer &files = HiveFiles();
    // Non-blocking, so that a FIFO in the hive's place cannot hang the caller.
    const int fd =
        files.openAt(AT_FDCWD, path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            if (kept == nullptr || kept->identity.present || !kept->readable())
                Keep(std::make_shared<HiveSnapshot>(), -1);
            return kept;
        }
        return Failed(HiveFailureOf(kHiveCannotOpen, errno));
    }
    struct stat status;
    if (files.status(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        files.close(fd);
        return Failed(HiveFailureOf(kHiveNotAFile));
    }
    const HiveIdentity identity = HiveIdentityOf(status);
    if (kept != nullptr && kept->identity == identity) {
        files.close(fd);
        return kept;
    }
    auto snapshot = std::make_shared<HiveSnapshot>();
    snapshot->identity = identity;
    Parse(fd, snapshot.get());
    // A read that failed may go through next time: only what the file
    // holds (a hive, or text that is none) is kept.
    if (snapshot->failure.reason == kHiveCannotRead) {
        files.close(fd);
        return snapshot;
    }
    Keep(snapshot, fd);
    return kept;
}

void HiveForgetSnapshot() { Keep(nullptr, -1); }
