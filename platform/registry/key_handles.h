#pragma once
// The table of open key handles: fixed slots, each holding the key's full
// path and the rights it was opened with. Handle values are never null,
// never a predefined key, and a closed handle stays invalid after its slot
// is reused.
#include <cstddef>

#include "platform/registry/hive_format.h"
#include "platform/registry/registry_types.h"

constexpr size_t kKeyHandleSlots = 16;
// Key paths are shorter than any name the hive reader cuts.
constexpr size_t kKeyPathCapacity = kHiveNameCapacity;

struct OpenKey {
    const char *path;
    size_t pathLength;
    REGSAM access;
};

// HKEY_CURRENT_USER or an open handle; false for anything else.
bool ResolveKey(HKEY handle, OpenKey *key);
// ERROR_OUTOFMEMORY when every slot is taken.
LONG OpenKeyHandle(const char *path, size_t length, REGSAM access, HKEY *handle);
// ERROR_INVALID_HANDLE for a handle that is not open.
LONG CloseKeyHandle(HKEY handle);
