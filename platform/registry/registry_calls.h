#pragma once
// The five registry calls, as the system's registry library offers them on
// Windows: same arguments, results and status codes. Here they keep one
// per-user hive in a file (see registry_host.h for where, and for batches).
// Like the store that calls them, they run on the host's thread only. No
// exception leaves them: running out of memory is ERROR_OUTOFMEMORY.
#include "platform/registry/registry_export.h"
#include "platform/registry/registry_types.h"

QUILLET_REGISTRY_EXPORT LONG RegOpenKeyExA(HKEY key, const char *subKey, DWORD options,
                                           REGSAM access, HKEY *result) noexcept;
QUILLET_REGISTRY_EXPORT LONG RegCreateKeyExA(HKEY key, const char *subKey, DWORD reserved,
                                             char *keyClass, DWORD options, REGSAM access,
                                             const void *securityAttributes, HKEY *result,
                                             DWORD *disposition) noexcept;
QUILLET_REGISTRY_EXPORT LONG RegQueryValueExA(HKEY key, const char *valueName, DWORD *reserved,
                                              DWORD *type, BYTE *data, DWORD *dataSize) noexcept;
QUILLET_REGISTRY_EXPORT LONG RegSetValueExA(HKEY key, const char *valueName, DWORD reserved,
                                            DWORD type, const BYTE *data, DWORD dataSize) noexcept;
QUILLET_REGISTRY_EXPORT LONG RegCloseKey(HKEY key) noexcept;
