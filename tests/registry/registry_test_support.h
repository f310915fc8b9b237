#pragma once
// Pieces the registry library's tests share: the eight values a settings
// dialog reads and writes back, and a batch around a body.
#include <array>
#include <functional>
#include <string>

#include "tests/settings/standin_fixture.h"

namespace registry_test {

constexpr int kValueCount = 8;
constexpr const char kKeyPath[] = "Software\\Host\\Plugins\\Quillet";
constexpr const char kFullKeyPath[] = "hkey_current_user\\software\\host\\plugins\\quillet";

using ValueSet = std::array<std::string, kValueCount>;

inline std::string ValueName(int index) { return "Value" + std::to_string(index + 1); }

// Reads the eight values (missing ones as ""), as a dialog shows them.
inline ValueSet ReadValues() {
    ValueSet values;
    standin_test::OpenKey key;
    if (standin_test::Open(HKEY_CURRENT_USER, kKeyPath, &key.key) != ERROR_SUCCESS) return values;
    for (int i = 0; i < kValueCount; ++i) {
        const standin_test::Queried queried = standin_test::Query(key.key, ValueName(i).c_str());
        if (queried.status == ERROR_SUCCESS && !queried.data.empty())
            values[i] = std::string(queried.data.begin(), queried.data.end() - 1);
    }
    return values;
}

// Writes all eight back, as a dialog's Ok does; false when a call failed.
inline bool WriteValues(const ValueSet &values) {
    standin_test::OpenKey key;
    if (standin_test::Create(HKEY_CURRENT_USER, kKeyPath, &key.key) != ERROR_SUCCESS) return false;
    bool written = true;
    for (int i = 0; i < kValueCount; ++i)
        written &= standin_test::SetText(key.key, ValueName(i).c_str(), values[i]) == ERROR_SUCCESS;
    return written;
}

// The values as the hive file holds them (missing ones as "").
inline ValueSet ValuesInFile(const std::string &text) {
    ValueSet values;
    const auto content = standin_test::ParseHive(text);
    if (!content) return values;
    const auto key = content->find(kFullKeyPath);
    if (key == content->end()) return values;
    for (int i = 0; i < kValueCount; ++i) {
        std::string name = ValueName(i);
        for (char &c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const auto value = key->second.find(name);
        if (value != key->second.end() && !value->second.data.empty())
            values[i] = std::string(value->second.data.begin(), value->second.data.end() - 1);
    }
    return values;
}

}  // namespace registry_test
