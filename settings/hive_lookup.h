#pragma once
// Finds a key, and optionally one of its values, in a hive being read.
#include <cstddef>
#include <cstdint>

#include "settings/hive_format.h"

struct HiveLookup {
    const char *keyPath;  // full path, "HKEY_CURRENT_USER\..."
    size_t keyPathLength;
    bool wantsValue;
    const char *valueName;
    size_t valueNameLength;  // 0: the default value
    uint8_t *buffer;         // receives as much of the data as fits; may be null
    size_t capacity;
    // Results. With several copies of the key or value, the last one counts,
    // as it does when a registry export is imported.
    bool keyExists;   // its section, or one below it, is there
    bool valueFound;
    uint32_t type;
    uint64_t size;    // the data's full size, also when it did not fit
};

// Reads the whole hive, so that a malformed one is never taken for a good one.
HiveStatus HiveFind(HiveSource *source, HiveLookup *lookup);
