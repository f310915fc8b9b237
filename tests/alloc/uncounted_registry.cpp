/*
 * Forwards five registry calls to the library with counting paused. The linker sends a call of
 * RegOpenKeyExA to __wrap_RegOpenKeyExA, which goes through Uncounted to __real_RegOpenKeyExA; the
 * other four take the same path. Arguments and results pass through unchanged.
 */
#include "tests/alloc/uncounted_registry.h"

#include "settings/registry_api.h"
#include "tests/alloc/heap_counter.h"

namespace {

// Grows for the life of the program, so callers compare two readings. It is a plain integer, meant
// for calls from one thread.
int64_t wrappedCalls = 0;

// Takes the lambda by its own type, not as a std::function, so that wrapping a call adds no
// allocation while counting is still on.
template <class Call>
LONG Uncounted(Call &&call) {
    // Counted before the call, so a call that fails is included.
    ++wrappedCalls;
    quillet::testing::UncountedScope platform;
    return call();
}

}  // namespace

extern "C" {
// The linker matches these names letter for letter, hence the C linkage.
LONG __real_RegOpenKeyExA(HKEY, const char *, DWORD, REGSAM, HKEY *);
LONG __real_RegCreateKeyExA(HKEY, const char *, DWORD, char *, DWORD, REGSAM, const void *, HKEY *,
                            DWORD *);
LONG __real_RegQueryValueExA(HKEY, const char *, DWORD *, DWORD *, BYTE *, DWORD *);
LONG __real_RegSetValueExA(HKEY, const char *, DWORD, DWORD, const BYTE *, DWORD);
LONG __real_RegCloseKey(HKEY);

LONG __wrap_RegOpenKeyExA(HKEY key, const char *subKey, DWORD options, REGSAM access,
                          HKEY *result) {
    return Uncounted([&] { return __real_RegOpenKeyExA(key, subKey, options, access, result); });
}

LONG __wrap_RegCreateKeyExA(HKEY key, const char *subKey, DWORD reserved, char *keyClass,
                            DWORD options, REGSAM access, const void *security, HKEY *result,
                            DWORD *disposition) {
    return Uncounted([&] {
        return __real_RegCreateKeyExA(key, subKey, reserved, keyClass, options, access, security,
                                      result, disposition);
    });
}

LONG __wrap_RegQueryValueExA(HKEY key, const char *name, DWORD *reserved, DWORD *type, BYTE *data,
                             DWORD *size) {
    return Uncounted([&] { return __real_RegQueryValueExA(key, name, reserved, type, data, size); });
}

LONG __wrap_RegSetValueExA(HKEY key, const char *name, DWORD reserved, DWORD type,
                           const BYTE *data, DWORD size) {
    return Uncounted([&] { return __real_RegSetValueExA(key, name, reserved, type, data, size); });
}

LONG __wrap_RegCloseKey(HKEY key) {
    return Uncounted([&] { return __real_RegCloseKey(key); });
}
}

int64_t quillet::testing::WrappedRegistryCalls() { return wrappedCalls; }
