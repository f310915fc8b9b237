#pragma once
// An in-memory registry behind the five calls the settings store makes, for
// fuzz targets that must not touch a file. Names compare without regard to
// ASCII case, as in the registry; data are kept byte for byte.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "settings/registry_api.h"

namespace quillet::fuzz {

struct FakeValue {
    DWORD type = REG_NONE;
    std::vector<uint8_t> data;
    bool operator==(const FakeValue &) const = default;
};

struct FakeRegistry {
    // key path (lower case) -> value name (lower case) -> value
    std::map<std::string, std::map<std::string, FakeValue>> keys;

    // Faults to answer with, chosen by the fuzz input.
    bool openFails = false;
    bool createFails = false;
    bool queryFails = false;  // with a status other than "more data"
    bool setFails = false;

    // What the plug-in did.
    int openHandles = 0;    // opened and not yet closed
    int badCloses = 0;      // closes of a handle that was not open
    int writes = 0;         // successful RegSetValueExA calls
    std::vector<std::string> pathsAsked;  // every key path opened or created
};

// The one registry the five calls use; Reset empties it and clears faults.
FakeRegistry &Registry();
void ResetRegistry();

std::string FoldCase(std::string text);
void PutValue(const std::string &keyPath, const std::string &name, FakeValue value);
const FakeValue *FindValue(const std::string &keyPath, const std::string &name);

}  // namespace quillet::fuzz
