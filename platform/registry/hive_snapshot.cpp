#include "platform/registry/hive_snapshot.h"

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
    std::string section;  // folded; empty: a section no name asked for can match
    std::string name;
    bool nameUsable = false;
    HiveStoredValue value;
};

void AddKeyAndAncestors(HiveSnapshot *snapshot, const HiveName *name) {
    // A cut path stands for a longer key: only the keys above it are known.
    for (size_t i = 0; i < name->length; ++i)
        if (name->text[i] == '\\') snapshot->keys.insert(HiveFolded({name->text, i}));
    if (!name->cut) snapshot->keys.insert(HiveFolded({name->text, name->length}));
}

void OnValueStarts(void *context, const HiveName *name, uint32_t type) {
    Collector *c = static_cast<Collector *>(context);
    c->nameUsable = !name->cut && !c->section.empty();
    if (c->nameUsable) c->name = HiveFolded({name->text, name->length});
    c->value.type = type;
    c->value.data.clear();
}

void OnValueBytes(void *context, const uint8_t *bytes, size_t count) {
    Collector *c = static_cast<Collector *>(context);
    if (c->nameUsable) c->value.data.insert(c->value.data.end(), bytes, bytes + count);
}

void OnEntry(void *context, const HiveEntry *entry) {
    Collector *c = static_cast<Collector *>(context);
    if (entry->kind == kHiveSection) {
        AddKeyAndAncestors(c->snapshot, entry->name);
        c->section = entry->name->cut ? std::string()
                                      : HiveFolded({entry->name->text, entry->name->length});
    } else if (entry->kind == kHiveValue && c->nameUsable) {
        c->snapshot->values[c->section][c->name] = std::move(c->value);
        c->value = {};
        c->nameUsable = false;
    }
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
    snapshot->values.clear();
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
    Collector collector{snapshot, {}, {}, false, {}};
    const HiveReadEvents events{&collector, OnValueStarts, OnValueBytes, OnEntry};
    return HiveRead(source, &events);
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

bool HiveSnapshot::HasKey(std::string_view path) const { return keys.count(HiveFolded(path)) != 0; }

const HiveStoredValue *HiveSnapshot::Find(std::string_view keyPath, std::string_view name) const {
    const auto key = values.find(HiveFolded(keyPath));
    if (key == values.end()) return nullptr;
    const auto value = key->second.find(HiveFolded(name));
    return value == key->second.end() ? nullptr : &value->second;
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
