/*
 * Reads and writes values below HKEY_CURRENT_USER through the registry calls themselves, opening
 * and closing the key within each function so that no handle is kept between calls. Failures are
 * not told apart: a read gives nothing, and a write returns without a word, so a test learns of it
 * by reading back.
 */
#include "tests/support/registry_probe.h"

#include <atomic>

#include "settings/registry_api.h"

#if defined(_WIN32)
#include <process.h>
#define QUILLET_GETPID _getpid
#else
#include <unistd.h>
#define QUILLET_GETPID getpid
#endif

namespace quillet::testing {

std::optional<StoredValue> ReadStoredValue(const std::string &keyPath, const std::string &name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
        return std::nullopt;
    StoredValue value;
    DWORD type = 0;
    DWORD size = 0;
    // Asked without a buffer, the call gives only the type and the size, by which the buffer is
    // then made.
    LONG status = RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size);
    if (status == ERROR_SUCCESS) {
        value.data.resize(size);
        status = RegQueryValueExA(key, name.c_str(), nullptr, &type,
                                  value.data.empty() ? nullptr : value.data.data(), &size);
        // The second call sets `size` to the bytes it delivered, so the data is cut to that.
        value.data.resize(size);
    }
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return std::nullopt;
    value.type = type;
    return value;
}

void StoreValue(const std::string &keyPath, const std::string &name, uint32_t type,
                const std::vector<unsigned char> &data) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExA(key, name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
    RegCloseKey(key);
}

void StoreText(const std::string &keyPath, const std::string &name, const std::string &text) {
    std::vector<unsigned char> data(text.begin(), text.end());
    // Text is stored with its terminating null, so "ab" takes three bytes and reads back as three.
    data.push_back(0);
    StoreValue(keyPath, name, REG_SZ, data);
}

bool KeyExists(const std::string &keyPath) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

void DeleteKeyTree(const std::string &keyPath) {
#if defined(_WIN32)
    RegDeleteTreeA(HKEY_CURRENT_USER, keyPath.c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, keyPath.c_str());
#else
    (void)keyPath;
#endif
}

std::string UniqueRootKey(const std::string &testName) {
    static std::atomic<int> counter{0};
    // The process id separates programs running at once, and the counter separates calls within
    // one: a test name used twice gives endings "-0" and "-1" if nothing else asked in between.
    return "Software\\QuilletTests\\" + testName + "-" + std::to_string(QUILLET_GETPID()) + "-" +
           std::to_string(counter++);
}

}  // namespace quillet::testing
