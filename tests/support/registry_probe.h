#pragma once
// Direct access to the per-user registry (the real one on Windows, the
// file-backed stand-in elsewhere) for tests that check what was stored.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillet::testing {

struct StoredValue {
    uint32_t type = 0;
    std::vector<unsigned char> data;
};

// Value under HKEY_CURRENT_USER\keyPath, or nothing when absent.
std::optional<StoredValue> ReadStoredValue(const std::string &keyPath, const std::string &name);
void StoreValue(const std::string &keyPath, const std::string &name, uint32_t type,
                const std::vector<unsigned char> &data);
void StoreText(const std::string &keyPath, const std::string &name, const std::string &text);
bool KeyExists(const std::string &keyPath);
// Removes the key and everything below it (Windows only; elsewhere tests use
// a fresh hive file instead).
void DeleteKeyTree(const std::string &keyPath);

// A root key unique to this test run, so tests never see each other's values.
std::string UniqueRootKey(const std::string &testName);

}  // namespace quillet::testing
