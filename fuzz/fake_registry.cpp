/*
 * Each open or create call records the path asked for, answers a chosen fault if one is set, and
 * otherwise hands out a handle that remembers the folded path and whether writing is allowed.
 * Query, set and close first look the handle up among the live ones, so a stale handle is refused
 * without being read. Targets arrange and inspect the same maps through PutValue and FindValue,
 * and ResetRegistry starts a run afresh. All state is static and unguarded, so calls must stay on
 * one thread.
 */
#include "fuzz/fake_registry.h"

#include <cstring>
#include <map>
#include <memory>

// The address of this record is the HKEY the caller gets.
struct RegistryKeyHandle {
    std::string path;  // lower case
    bool writable;
};

namespace {

// Handles not yet closed; one that is closed is freed and no longer known.
std::map<HKEY, std::unique_ptr<RegistryKeyHandle>> &LiveHandles() {
    static std::map<HKEY, std::unique_ptr<RegistryKeyHandle>> handles;
    return handles;
}

}  // namespace

namespace quillet::fuzz {

FakeRegistry &Registry() {
    static FakeRegistry registry;
    return registry;
}

// Handles go together with the counters: one left from before a reset is unknown afterwards, and
// closing it counts as a bad close.
void ResetRegistry() {
    Registry() = FakeRegistry{};
    LiveHandles().clear();
}

std::string FoldCase(std::string text) {
    for (char &c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

void PutValue(const std::string &keyPath, const std::string &name, FakeValue value) {
    Registry().keys[FoldCase(keyPath)][FoldCase(name)] = std::move(value);
}

// Uses find rather than operator[], so that looking never adds a key. The pointer lasts until the
// registry is reset.
const FakeValue *FindValue(const std::string &keyPath, const std::string &name) {
    const auto &keys = Registry().keys;
    const auto key = keys.find(FoldCase(keyPath));
    if (key == keys.end()) return nullptr;
    const auto value = key->second.find(FoldCase(name));
    return value == key->second.end() ? nullptr : &value->second;
}

}  // namespace quillet::fuzz

namespace {

using quillet::fuzz::FoldCase;
using quillet::fuzz::Registry;

HKEY NewHandle(const std::string &path, bool writable) {
    ++Registry().openHandles;
    auto handle = std::make_unique<RegistryKeyHandle>(RegistryKeyHandle{path, writable});
    HKEY key = handle.get();
    LiveHandles()[key] = std::move(handle);
    return key;
}

// Compares the address only and never reads through it, as the record may already be freed.
bool IsOpen(HKEY key) { return LiveHandles().count(key) != 0; }

}  // namespace

LONG RegOpenKeyExA(HKEY key, const char *subKey, DWORD, REGSAM, HKEY *result) noexcept {
    if (key != HKEY_CURRENT_USER || subKey == nullptr || result == nullptr)
        return ERROR_INVALID_PARAMETER;
    // Recorded before the faults and the lookup, so that failed attempts are listed too.
    Registry().pathsAsked.emplace_back(subKey);
    if (Registry().openFails) return ERROR_ACCESS_DENIED;
    const std::string path = FoldCase(subKey);
    if (Registry().keys.count(path) == 0) return ERROR_FILE_NOT_FOUND;
    *result = NewHandle(path, false);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExA(HKEY key, const char *subKey, DWORD, char *, DWORD, REGSAM, const void *,
                     HKEY *result, DWORD *disposition) noexcept {
    if (key != HKEY_CURRENT_USER || subKey == nullptr || result == nullptr)
        return ERROR_INVALID_PARAMETER;
    Registry().pathsAsked.emplace_back(subKey);
    if (Registry().createFails) return ERROR_ACCESS_DENIED;
    const std::string path = FoldCase(subKey);
    // Must be asked before the keys are added below, or the disposition would always report an
    // existing key.
    const bool existed = Registry().keys.count(path) != 0;
    // Every key on the way down comes into being with it.
    for (size_t slash = path.find('\\'); slash != std::string::npos;
         slash = path.find('\\', slash + 1))
        Registry().keys[path.substr(0, slash)];
    // For "a\b\c" the loop has added "a" and "a\b"; this adds the whole path. A key already there
    // keeps its values.
    Registry().keys[path];
    if (disposition != nullptr) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = NewHandle(path, true);
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, const char *valueName, DWORD *, DWORD *type, BYTE *data,
                      DWORD *dataSize) noexcept {
    if (!IsOpen(key)) return ERROR_INVALID_HANDLE;
    if (data != nullptr && dataSize == nullptr) return ERROR_INVALID_PARAMETER;
    if (Registry().queryFails) return ERROR_BADDB;
    const auto &values = Registry().keys[key->path];
    const auto found = values.find(FoldCase(valueName != nullptr ? valueName : ""));
    if (found == values.end()) return ERROR_FILE_NOT_FOUND;
    const quillet::fuzz::FakeValue &value = found->second;
    const DWORD size = static_cast<DWORD>(value.data.size());
    if (type != nullptr) *type = value.type;
    // A call without a buffer only asks for the size.
    if (data == nullptr) {
        if (dataSize != nullptr) *dataSize = size;
        return ERROR_SUCCESS;
    }
    // A 5-byte value and a 3-byte buffer give three X bytes, a reported size of 5 and
    // ERROR_MORE_DATA.
    if (*dataSize < size) {
        // What a too-small buffer holds afterwards is undefined: make it
        // look like text that never ends.
        std::memset(data, 'X', *dataSize);
        *dataSize = size;
        return ERROR_MORE_DATA;
    }
    if (size != 0) std::memcpy(data, value.data.data(), size);
    *dataSize = size;
    return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, const char *valueName, DWORD, DWORD type, const BYTE *data,
                    DWORD dataSize) noexcept {
    if (!IsOpen(key)) return ERROR_INVALID_HANDLE;
    // Only handles from RegCreateKeyExA are writable; RegOpenKeyExA ignores the access asked for.
    if (!key->writable) return ERROR_ACCESS_DENIED;
    if (data == nullptr && dataSize != 0) return ERROR_INVALID_PARAMETER;
    if (Registry().setFails) return ERROR_WRITE_FAULT;
    quillet::fuzz::FakeValue value;
    value.type = type;
    if (dataSize != 0) value.data.assign(data, data + dataSize);
    Registry().keys[key->path][FoldCase(valueName != nullptr ? valueName : "")] = std::move(value);
    ++Registry().writes;
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) noexcept {
    if (!IsOpen(key)) {
        ++Registry().badCloses;
        return ERROR_INVALID_HANDLE;
    }
    --Registry().openHandles;
    LiveHandles().erase(key);
    return ERROR_SUCCESS;
}
