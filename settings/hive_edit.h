#pragma once
// Rewrites a hive with one change: a value set, or a key's section added.
// Every other line goes out byte for byte as it came in.
#include <cstddef>
#include <cstdint>

#include "settings/hive_format.h"

struct HiveEdit {
    const char *keyPath;  // full path, "HKEY_CURRENT_USER\..."
    size_t keyPathLength;
    bool setsValue;       // false: only make sure the key's section is there
    const char *valueName;
    size_t valueNameLength;  // 0: the default value
    uint32_t type;
    const uint8_t *data;
    size_t size;
};

struct HiveEditOutcome {
    bool keyExisted;  // the key, or a key below it, had a section before
    bool changed;     // false: the output is the input unchanged
};

// Reads `input` (null: no hive yet) and writes the changed hive to `output`.
// A value already in the key is replaced where it stands, keeping its stored
// spelling, and later copies of it are dropped; a new value goes after the
// key's last value; a new key's section goes at the end. A key that exists
// only through keys below it gets a section when a value is set in it. On
// any status but kHiveOk the output is incomplete and must not be kept.
HiveStatus HiveRewrite(HiveSource *input, HiveSink *output, const HiveEdit *edit,
                       HiveEditOutcome *outcome);
