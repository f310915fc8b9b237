// The five registry calls for builds without a Windows registry. Keys are
// handed out from a fixed table; values live in the per-user hive file,
// read afresh on every call, so other processes' saves are always seen.
// Like the store that calls them, these run on the host's thread only.
#include <cstring>

#include <unistd.h>

#include "settings/hive_commit.h"
#include "settings/hive_file.h"
#include "settings/hive_location.h"
#include "settings/hive_lookup.h"
#include "settings/registry_api.h"

namespace {

constexpr size_t kHandleSlots = 16;
// Handle values are kHandleTag | generation << 8 | slot: never null, never a
// predefined key, and a closed handle stays invalid after its slot is reused.
constexpr uintptr_t kHandleTag = 0x51000000u;
// Covers every bit above the low 24, so on a 64-bit build a value with stray high bits does not
// pass for a handle.
constexpr uintptr_t kTagMask = ~static_cast<uintptr_t>(0xFFFFFF);
constexpr REGSAM kAllAccess = ~REGSAM{0};
// Key paths and value names are shorter than any name the hive reader cuts.
constexpr size_t kNameCapacity = kHiveNameCapacity;

const char kRootPath[] = "HKEY_CURRENT_USER";

// One entry of the handle table. It owns a copy of the key's full path, which has no NUL at its
// end, so pathLength must go with it. The generation outlives closing; that is how an old handle
// is told from a new one in the same slot.
struct KeySlot {
    bool open;
    uint16_t generation;
    REGSAM access;
    size_t pathLength;
    char path[kNameCapacity];
};

KeySlot Slots[kHandleSlots];

// A resolved handle. The path is borrowed from the slot or from kRootPath, so it must not be used
// after the slot is closed and handed out again.
struct Key {
    const char *path;
    size_t pathLength;
    REGSAM access;
};

// Takes a handle apart and returns its slot, or null when any part does not match. 0x51000302
// means slot 2 in generation 3; it is refused once slot 2 is closed, and still refused when the
// slot is reopened as generation 4.
KeySlot *SlotOf(HKEY key) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(key);
    if ((value & kTagMask) != kHandleTag) return nullptr;
    const size_t index = value & 0xFF;
    if (index >= kHandleSlots) return nullptr;
    KeySlot *slot = &Slots[index];
    if (!slot->open || slot->generation != (value >> 8 & 0xFFFF)) return nullptr;
    return slot;
}

bool Resolve(HKEY handle, Key *key) {
    // The predefined root takes no slot and carries every access right.
    if (handle == HKEY_CURRENT_USER) {
        *key = {kRootPath, sizeof kRootPath - 1, kAllAccess};
        return true;
    }
    const KeySlot *slot = SlotOf(handle);
    if (slot == nullptr) return false;
    *key = {slot->path, slot->pathLength, slot->access};
    return true;
}

// Hands out the first free slot; with all 16 open the call fails. The length must not exceed
// kNameCapacity, which Compose has already ensured for the paths passed here.
LONG Allocate(const char *path, size_t length, REGSAM access, HKEY *handle) {
    for (size_t index = 0; index < kHandleSlots; ++index) {
        KeySlot *slot = &Slots[index];
        if (slot->open) continue;
        slot->open = true;
        slot->generation = static_cast<uint16_t>(slot->generation + 1);
        // After 65535 the counter wraps to 0 and is moved on to 1, so no handle carries generation
        // 0.
        if (slot->generation == 0) slot->generation = 1;
        slot->access = access;
        slot->pathLength = length;
        std::memcpy(slot->path, path, length);
        *handle = reinterpret_cast<HKEY>(kHandleTag | static_cast<uintptr_t>(slot->generation) << 8 |
                                         index);
        return ERROR_SUCCESS;
    }
    return ERROR_OUTOFMEMORY;
}

// A name with a line break would split its line in the hive text. Both callers check that the text
// is non-empty first, which also keeps a null pointer away from memchr.
bool HasLineBreak(const char *text, size_t length) {
    return std::memchr(text, '\n', length) != nullptr || std::memchr(text, '\r', length) != nullptr;
}

// The key's path, then "\" and subKey when that is non-empty. Empty path
// parts and line breaks cannot be written as a section, so they are refused.
LONG Compose(const Key &base, const char *subKey, char (&path)[kNameCapacity], size_t *length) {
    const size_t subLength = subKey != nullptr ? std::strlen(subKey) : 0;
    std::memcpy(path, base.path, base.pathLength);
    *length = base.pathLength;
    if (subLength == 0) return ERROR_SUCCESS;
    // The 1 is for the joining backslash: "HKEY_CURRENT_USER" (17) and "Software\Demo" (13) give
    // 31. The total must stay below the capacity, although no NUL is written.
    if (base.pathLength + 1 + subLength >= sizeof path || HasLineBreak(subKey, subLength) ||
        subKey[0] == '\\' || subKey[subLength - 1] == '\\' || std::strstr(subKey, "\\\\"))
        return ERROR_INVALID_PARAMETER;
    path[base.pathLength] = '\\';
    std::memcpy(path + base.pathLength + 1, subKey, subLength);
    *length += 1 + subLength;
    return ERROR_SUCCESS;
}

// Looks the key (and value) up in the hive; a missing hive is an empty one.
LONG Find(HiveLookup *lookup) {
    char path[kHivePathCapacity];
    HiveSource source;
    int fd = -1;
    mode_t mode = 0;
    // Begins as an empty source, so that with no hive location or no file HiveFind still runs,
    // clears the results and reports that nothing was found.
    HiveSourceFromMemory(&source, nullptr, 0);
    if (HiveLocate(path, sizeof path)) {
        switch (HiveOpenForReading(path, &fd, &mode)) {
        case kHiveFileOpen:
            HiveSourceFromFd(&source, fd);
            break;
        case kHiveFileMissing:
            break;
        case kHiveFileUnusable:
            return ERROR_BADDB;
        }
    }
    const HiveStatus status = HiveFind(&source, lookup);
    if (fd >= 0) close(fd);
    return status == kHiveOk ? ERROR_SUCCESS : ERROR_BADDB;
}

// Where opening and creating start: the base key, the path asked for, and
// whether that key is there.
struct Target {
    Key base;
    char path[kNameCapacity];
    size_t length;
    bool exists;
};

// Shared first half of opening and creating. The result handle is nulled before anything else can
// fail, so callers never see an old value in it after an error.
LONG FindTarget(HKEY key, const char *subKey, HKEY *result, Target *target) {
    if (result == nullptr) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    if (!Resolve(key, &target->base)) return ERROR_INVALID_HANDLE;
    const LONG status = Compose(target->base, subKey, target->path, &target->length);
    if (status != ERROR_SUCCESS) return status;
    // An empty subKey names the base key itself, which is taken to exist without reading the hive.
    target->exists = true;
    if (target->length == target->base.pathLength) return ERROR_SUCCESS;  // the same key
    // wantsValue stays false, so only the key is looked for.
    HiveLookup lookup{};
    lookup.keyPath = target->path;
    lookup.keyPathLength = target->length;
    const LONG found = Find(&lookup);
    target->exists = lookup.keyExists;
    return found;
}

// Saves one edit and turns its status into a registry error: a hive that cannot be parsed gives
// ERROR_BADDB, every other failure ERROR_WRITE_FAULT.
LONG Commit(const HiveEdit *edit, HiveEditOutcome *outcome) {
    char path[kHivePathCapacity];
    if (!HiveLocate(path, sizeof path)) return ERROR_WRITE_FAULT;
    switch (HiveCommit(path, edit, outcome)) {
    case kHiveOk:
        return ERROR_SUCCESS;
    case kHiveMalformed:
        return ERROR_BADDB;
    default:
        return ERROR_WRITE_FAULT;
    }
}

}  // namespace

LONG RegOpenKeyExA(HKEY key, const char *subKey, DWORD, REGSAM access, HKEY *result) {
    Target target;
    const LONG status = FindTarget(key, subKey, result, &target);
    if (status != ERROR_SUCCESS) return status;
    // Opening never creates a key. The access asked for is only recorded in the slot here; the
    // query, set and create calls test it later.
    if (!target.exists) return ERROR_FILE_NOT_FOUND;
    return Allocate(target.path, target.length, access, result);
}

LONG RegCreateKeyExA(HKEY key, const char *subKey, DWORD, char *, DWORD, REGSAM access,
                     const void *, HKEY *result, DWORD *disposition) {
    Target target;
    LONG status = FindTarget(key, subKey, result, &target);
    if (status != ERROR_SUCCESS) return status;
    // The right to create is needed only when the key is missing; an existing one is opened
    // without it.
    if (!target.exists && (target.base.access & KEY_CREATE_SUB_KEY) == 0)
        return ERROR_ACCESS_DENIED;
    // The slot is taken before the hive is changed, so a full table fails without leaving a new
    // key behind. The handle stays in a local until the save succeeds, which keeps the caller's
    // result null on failure.
    HKEY handle = nullptr;
    status = Allocate(target.path, target.length, access, &handle);
    if (status != ERROR_SUCCESS) return status;
    bool existed = target.exists;
    if (!existed) {
        // setsValue stays false: the edit only adds the key's section.
        HiveEdit edit{};
        edit.keyPath = target.path;
        edit.keyPathLength = target.length;
        HiveEditOutcome outcome{};
        status = Commit(&edit, &outcome);
        if (status != ERROR_SUCCESS) {
            RegCloseKey(handle);
            return status;
        }
        existed = outcome.keyExisted;  // another process may have been first
    }
    *result = handle;
    if (disposition != nullptr)
        *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, const char *valueName, DWORD *reserved, DWORD *type, BYTE *data,
                      DWORD *dataSize) {
    Key self;
    if (!Resolve(key, &self)) return ERROR_INVALID_HANDLE;
    if ((self.access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
    // Null data with a dataSize is allowed and asks for the size alone.
    if (reserved != nullptr || (data != nullptr && dataSize == nullptr))
        return ERROR_INVALID_PARAMETER;
    const size_t nameLength = valueName != nullptr ? std::strlen(valueName) : 0;
    if (nameLength >= kNameCapacity) return ERROR_FILE_NOT_FOUND;  // no such name is stored
    HiveLookup lookup{};
    lookup.keyPath = self.path;
    lookup.keyPathLength = self.pathLength;
    lookup.wantsValue = true;
    lookup.valueName = valueName;
    lookup.valueNameLength = nameLength;
    lookup.buffer = data;
    // Without a buffer the capacity is 0, and whatever dataSize held on entry is ignored.
    lookup.capacity = data != nullptr ? *dataSize : 0;
    const LONG status = Find(&lookup);
    if (status != ERROR_SUCCESS) return status;
    if (!lookup.valueFound) return ERROR_FILE_NOT_FOUND;
    if (lookup.size > 0xFFFFFFFFu) return ERROR_BADDB;  // cannot be reported in a DWORD
    if (type != nullptr) *type = lookup.type;
    if (dataSize == nullptr) return ERROR_SUCCESS;
    // Compared before dataSize is overwritten with the full size. For 10 stored bytes and a 4-byte
    // buffer the caller gets ERROR_MORE_DATA and a size of 10, with the first 4 bytes already in
    // the buffer.
    const bool fits = data == nullptr || lookup.size <= *dataSize;
    *dataSize = static_cast<DWORD>(lookup.size);
    return fits ? ERROR_SUCCESS : ERROR_MORE_DATA;
}

LONG RegSetValueExA(HKEY key, const char *valueName, DWORD reserved, DWORD type, const BYTE *data,
                    DWORD dataSize) {
    Key self;
    if (!Resolve(key, &self)) return ERROR_INVALID_HANDLE;
    if ((self.access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
    const size_t nameLength = valueName != nullptr ? std::strlen(valueName) : 0;
    // Null data are accepted only with size 0, which stores an empty value. An empty or null name
    // means the key's default value and skips the line break test.
    if (reserved != 0 || (data == nullptr && dataSize != 0) || nameLength >= kNameCapacity ||
        (nameLength != 0 && HasLineBreak(valueName, nameLength)))
        return ERROR_INVALID_PARAMETER;
    HiveEdit edit{};
    edit.keyPath = self.path;
    edit.keyPathLength = self.pathLength;
    edit.setsValue = true;
    edit.valueName = valueName;
    edit.valueNameLength = nameLength;
    edit.type = type;
    edit.data = data;
    edit.size = dataSize;
    HiveEditOutcome outcome{};
    return Commit(&edit, &outcome);
}

LONG RegCloseKey(HKEY key) {
    // The root has no slot to release, so closing it does nothing and succeeds.
    if (key == HKEY_CURRENT_USER) return ERROR_SUCCESS;
    KeySlot *slot = SlotOf(key);
    if (slot == nullptr) return ERROR_INVALID_HANDLE;
    // The generation is left alone and moves on at the next Allocate. Closing the same handle
    // twice therefore gives ERROR_INVALID_HANDLE the second time.
    slot->open = false;
    return ERROR_SUCCESS;
}
