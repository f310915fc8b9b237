#include "platform/registry/hive_snapshot.h"

#include <algorithm>
#include <cerrno>
#include <functional>

#include <fcntl.h>

#include "platform/posix/system_calls.h"
#include "platform/registry/hive_reader.h"

namespace {

// Never destroyed: a process that ends need not free a large hive piece by
// piece.
HiveSnapshotPointer &kept = *new HiveSnapshotPointer;
// The kept snapshot's file stays open, so that its inode cannot be given to
// another file while the snapshot is compared against it.
int keptFd = -1;

void Keep(HiveSnapshotPointer snapshot, int fd) {
    if (keptFd >= 0) quillet::posix::Calls().close(keptFd);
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
        key.hash = std::hash<std::string>{}(key.path);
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

// Hash first: sorting then compares whole paths only for equal hashes.
bool Before(const HiveStoredKey &a, size_t hash, const std::string &path, bool cut) {
    if (a.hash != hash) return a.hash < hash;
    const int order = a.path.compare(path);
    return order != 0 ? order < 0 : a.cut < cut;
}

// Sorts the keys and joins the sections of one key, in file order. What is
// sorted is (hash, place) pairs, so that no key is moved but once.
void JoinSections(HiveSnapshot *snapshot) {
    std::vector<HiveStoredKey> &keys = snapshot->keys;
    std::vector<std::pair<size_t, size_t>> order;
    order.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) order.emplace_back(keys[i].hash, i);
    std::sort(order.begin(), order.end(), [&keys](const auto &a, const auto &b) {
        if (a.first != b.first) return a.first < b.first;
        const HiveStoredKey &x = keys[a.second], &y = keys[b.second];
        const int byPath = x.path.compare(y.path);
        if (byPath != 0) return byPath < 0;
        if (x.cut != y.cut) return x.cut < y.cut;
        return a.second < b.second;  // file order
    });
    std::vector<HiveStoredKey> sorted;
    sorted.reserve(keys.size());
    for (const auto &[hash, i] : order) {
        HiveStoredKey &key = keys[i];
        if (!sorted.empty() && sorted.back().hash == key.hash && sorted.back().path == key.path &&
            sorted.back().cut == key.cut) {
            for (HiveNamedValue &value : key.values) sorted.back().values.push_back(std::move(value));
        } else {
            sorted.push_back(std::move(key));
        }
    }
    keys = std::move(sorted);
}

// The key with this (folded) path and a section, if there is one.
const HiveStoredKey *Exact(const std::vector<HiveStoredKey> &keys, const std::string &path) {
    const size_t hash = std::hash<std::string>{}(path);
    const auto at = std::lower_bound(keys.begin(), keys.end(), 0, [&](const HiveStoredKey &key, int) {
        return Before(key, hash, path, false);
    });
    return at != keys.end() && at->hash == hash && at->path == path && !at->cut ? &*at : nullptr;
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
    if (Exact(keys, folded) != nullptr) return true;
    if (!byPathMade_) {
        for (const HiveStoredKey &key : keys) byPath_.push_back(&key.path);
        std::sort(byPath_.begin(), byPath_.end(),
                  [](const std::string *a, const std::string *b) { return *a < *b; });
        byPathMade_ = true;
    }
    // A key below it: the first path from "path\" on starts with it.
    const std::string below = folded + '\\';
    const auto next = std::lower_bound(byPath_.begin(), byPath_.end(), below,
                                       [](const std::string *a, const std::string &b) { return *a < b; });
    return next != byPath_.end() && (*next)->compare(0, below.size(), below) == 0;
}

const HiveStoredValue *HiveSnapshot::Find(std::string_view keyPath, std::string_view name) const {
    const HiveStoredKey *key = Exact(keys, HiveFolded(keyPath));
    if (key == nullptr) return nullptr;
    const std::string foldedName = HiveFolded(name);
    for (auto value = key->values.rbegin(); value != key->values.rend(); ++value)
        if (value->name == foldedName) return &value->value;
    return nullptr;
}

HiveSnapshotPointer HiveCurrentSnapshot(const char *path) {
    const quillet::posix::SystemCalls &files = quillet::posix::Calls();
    // Non-blocking, so that a FIFO in the hive's place cannot hang the caller.
    const int fd =
        files.openat(AT_FDCWD, path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            if (kept == nullptr || kept->identity.present || !kept->readable())
                Keep(std::make_shared<HiveSnapshot>(), -1);
            return kept;
        }
        return Failed(HiveFailureOf(kHiveCannotOpen, errno));
    }
    struct stat status;
    if (files.fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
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
