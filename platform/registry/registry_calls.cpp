// The five registry calls over the hive file. Keys are handed out from a
// fixed table (key_handles.h); reads and writes go through the view and the
// batch of registry_state.h.
#include "platform/registry/registry_calls.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "platform/registry/key_handles.h"
#include "platform/registry/registry_state.h"

namespace {

bool HasLineBreak(const char *text, size_t length) {
    return std::memchr(text, '\n', length) != nullptr || std::memchr(text, '\r', length) != nullptr;
}

// The key's path, then "\" and subKey when that is non-empty. Empty path
// parts and line breaks cannot be written as a section, so they are refused.
LONG Compose(const OpenKey &base, const char *subKey, std::string *path) {
    // A null or empty subKey names the base key itself.
    const size_t subLength = subKey != nullptr ? std::strlen(subKey) : 0;
    path->assign(base.path, base.pathLength);
    if (subLength == 0) return ERROR_SUCCESS;
    if (base.pathLength + 1 + subLength >= kKeyPathCapacity || HasLineBreak(subKey, subLength) ||
        subKey[0] == '\\' || subKey[subLength - 1] == '\\' || std::strstr(subKey, "\\\\"))
        return ERROR_INVALID_PARAMETER;
    *path += '\\';
    path->append(subKey, subLength);
    return ERROR_SUCCESS;
}

// The view for a read: ERROR_BADDB when the hive cannot be read.
LONG ViewForReading(RegistryView *view) {
    // CurrentView asks for this flag, but a read is decided by its result alone.
    bool noPlace = false;
    return CurrentView(view, &noPlace) ? ERROR_SUCCESS : ERROR_BADDB;
}

// Where opening and creating start: the base key, the path asked for, and
// whether that key is there.
struct Target {
    // Its path may point into the handle table, while the path below is a copy of its own.
    OpenKey base;
    std::string path;
    bool exists;
};

// Clears *result before any other check, so a call that fails later leaves a null handle behind.
// The hive is read only when subKey names a key other than the base.
LONG FindTarget(HKEY key, const char *subKey, HKEY *result, Target *target) {
    if (result == nullptr) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    if (!ResolveKey(key, &target->base)) return ERROR_INVALID_HANDLE;
    const LONG status = Compose(target->base, subKey, &target->path);
    if (status != ERROR_SUCCESS) return status;
    target->exists = true;
    // Compose lengthens the path whenever subKey is non-empty, so equal lengths mean the base
    // itself. It counts as existing without a look at the hive.
    if (target->path.size() == target->base.pathLength) return ERROR_SUCCESS;  // the same key
    RegistryView view;
    const LONG read = ViewForReading(&view);
    if (read != ERROR_SUCCESS) return read;
    target->exists = view.HasKey(target->path);
    return ERROR_SUCCESS;
}

// Only a malformed hive is reported as a bad database; any other reason becomes a write fault.
LONG WriteStatus(const HiveFailure &failure) {
    return failure.reason == kHiveMalformedFile ? ERROR_BADDB : ERROR_WRITE_FAULT;
}

// No exception leaves a call: running out of memory is ERROR_OUTOFMEMORY,
// recorded as a failure of the call's step.
template <class Call>
LONG Guarded(QuilletRegistryStep step, Call call) noexcept {
    // The call runs to its end inside this block, so its lambda may capture the arguments by
    // reference. Any exception other than the two caught here would end the process, because the
    // function is noexcept.
    try {
        return call();
    } catch (const std::bad_alloc &) {
    } catch (const std::length_error &) {
    }
    RecordOutOfMemory(step);
    return ERROR_OUTOFMEMORY;
}

LONG OpenSubKey(HKEY key, const char *subKey, REGSAM access, HKEY *result) {
    Target target;
    const LONG status = FindTarget(key, subKey, result, &target);
    if (status != ERROR_SUCCESS) return status;
    if (!target.exists) return ERROR_FILE_NOT_FOUND;
    return OpenKeyHandle(target.path.data(), target.path.size(), access, result);
}

// Opens the key when it is there and writes it to the hive when it is not. The handle is taken
// before the write, so a full table fails the call while the hive is still unchanged.
LONG CreateKey(HKEY key, const char *subKey, REGSAM access, HKEY *result, DWORD *disposition) {
    Target target;
    LONG status = FindTarget(key, subKey, result, &target);
    // In FindTarget this status comes only from the attempt to read the hive, so bad handles and
    // arguments do not reach RefuseWrite.
    if (status == ERROR_BADDB) RefuseWrite();
    if (status != ERROR_SUCCESS) return status;
    // The right is needed only to make a key; opening an existing one through here does not ask
    // for it.
    if (!target.exists && (target.base.access & KEY_CREATE_SUB_KEY) == 0)
        return ERROR_ACCESS_DENIED;
    // Held locally until the write has succeeded, so *result stays null on every failure.
    HKEY handle = nullptr;
    status = OpenKeyHandle(target.path.data(), target.path.size(), access, &handle);
    if (status != ERROR_SUCCESS) return status;
    // ApplyWrite gets a pointer to this, and the disposition reports what it holds afterwards.
    bool existed = target.exists;
    if (!existed) {
        PendingWrite write;
        write.keyPath = target.path;
        HiveFailure failure;
        bool written = false;
        try {
            written = ApplyWrite(std::move(write), &existed, &failure);
        } catch (...) {
            // Without this the slot would stay taken by a handle the caller never received. The
            // exception then goes on to Guarded.
            CloseKeyHandle(handle);
            throw;
        }
        if (!written) {
            CloseKeyHandle(handle);
            return WriteStatus(failure);
        }
    }
    *result = handle;
    if (disposition != nullptr)
        *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    return ERROR_SUCCESS;
}

// Type, size and data can be asked for separately, since each output may be null; only data needs
// dataSize with it, as the buffer's capacity.
LONG QueryValue(HKEY key, const char *valueName, DWORD *reserved, DWORD *type, BYTE *data,
                DWORD *dataSize) {
    OpenKey self;
    if (!ResolveKey(key, &self)) return ERROR_INVALID_HANDLE;
    if ((self.access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
    if (reserved != nullptr || (data != nullptr && dataSize == nullptr))
        return ERROR_INVALID_PARAMETER;
    const size_t nameLength = valueName != nullptr ? std::strlen(valueName) : 0;
    if (nameLength >= kKeyPathCapacity) return ERROR_FILE_NOT_FOUND;  // no such name is stored
    RegistryView view;
    const LONG read = ViewForReading(&view);
    if (read != ERROR_SUCCESS) return read;
    const HiveStoredValue *value =
        view.Find({self.path, self.pathLength}, {valueName != nullptr ? valueName : "", nameLength});
    if (value == nullptr) return ERROR_FILE_NOT_FOUND;
    if (value->data.size() > 0xFFFFFFFFu) return ERROR_BADDB;  // cannot be reported in a DWORD
    if (type != nullptr) *type = value->type;
    if (dataSize == nullptr) return ERROR_SUCCESS;
    const size_t size = value->data.size();
    // Without a buffer this is a question about the size, which succeeds whatever *dataSize held.
    const bool fits = data == nullptr || size <= *dataSize;
    // A short buffer gets as much as it holds: for 10 bytes of data and room for 4, the first 4
    // are copied, *dataSize becomes 10 and the result is ERROR_MORE_DATA. Empty data are skipped
    // because their pointer may be null.
    if (data != nullptr && size != 0) std::memcpy(data, value->data.data(), fits ? size : *dataSize);
    *dataSize = static_cast<DWORD>(size);
    return fits ? ERROR_SUCCESS : ERROR_MORE_DATA;
}

// The type is stored as given and is not checked against the size of the data.
LONG SetValue(HKEY key, const char *valueName, DWORD reserved, DWORD type, const BYTE *data,
              DWORD dataSize) {
    OpenKey self;
    if (!ResolveKey(key, &self)) return ERROR_INVALID_HANDLE;
    if ((self.access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
    const size_t nameLength = valueName != nullptr ? std::strlen(valueName) : 0;
    // Null data are allowed with size 0 and store an empty value. The name limit matches
    // QueryValue, which answers longer names as not found, and a line break is refused because a
    // name must fit on one line.
    if (reserved != 0 || (data == nullptr && dataSize != 0) || nameLength >= kKeyPathCapacity ||
        (nameLength != 0 && HasLineBreak(valueName, nameLength)))
        return ERROR_INVALID_PARAMETER;
    PendingWrite write;
    // Copied, because self.path may point into the handle table.
    write.keyPath.assign(self.path, self.pathLength);
    write.setsValue = true;
    write.name.assign(valueName != nullptr ? valueName : "", nameLength);
    write.value.type = type;
    if (dataSize != 0) write.value.data.assign(data, data + dataSize);
    HiveFailure failure;
    // The null pointer says that nobody here asks whether the key existed.
    return ApplyWrite(std::move(write), nullptr, &failure) ? ERROR_SUCCESS : WriteStatus(failure);
}

}  // namespace

// The unnamed options argument is ignored. The step given to Guarded matters only when memory runs
// out.
LONG RegOpenKeyExA(HKEY key, const char *subKey, DWORD, REGSAM access, HKEY *result) noexcept {
    return Guarded(kQuilletRegistryRead, [&] { return OpenSubKey(key, subKey, access, result); });
}

// The reserved, class, options and security arguments are accepted and ignored.
LONG RegCreateKeyExA(HKEY key, const char *subKey, DWORD, char *, DWORD, REGSAM access,
                     const void *, HKEY *result, DWORD *disposition) noexcept {
    return Guarded(kQuilletRegistryCommit,
                   [&] { return CreateKey(key, subKey, access, result, disposition); });
}

LONG RegQueryValueExA(HKEY key, const char *valueName, DWORD *reserved, DWORD *type, BYTE *data,
                      DWORD *dataSize) noexcept {
    return Guarded(kQuilletRegistryRead,
                   [&] { return QueryValue(key, valueName, reserved, type, data, dataSize); });
}

LONG RegSetValueExA(HKEY key, const char *valueName, DWORD reserved, DWORD type, const BYTE *data,
                    DWORD dataSize) noexcept {
    return Guarded(kQuilletRegistryCommit,
                   [&] { return SetValue(key, valueName, reserved, type, data, dataSize); });
}

// Needs no Guarded, since closing only marks a slot and allocates nothing.
LONG RegCloseKey(HKEY key) noexcept { return CloseKeyHandle(key); }
