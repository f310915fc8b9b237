#pragma once
// Rewrites a hive with the changes to one key: values set, or the key's
// section added.
// Every other line goes out byte for byte as it came in.
#include <cstddef>
#include <cstdint>

#include "platform/registry/hive_format.h"

struct HiveValueEdit {
    const char *name;
    size_t nameLength;  // 0: the default value
    uint32_t type;
    const uint8_t *data;
    size_t size;
};

// Values set in one key; the names differ from each other.
struct HiveEdit {
    const char *keyPath;  // full path, "HKEY_CURRENT_USER\..."
    size_t keyPathLength;
    const HiveValueEdit *values;
    size_t valueCount;    // 0: only make sure the key's section is there
};

struct HiveEditOutcome {
    bool keyExisted;  // the key, or a key below it, had a section before
    bool changed;     // false: the output is the input unchanged
};

// Reads `input` (null: no hive yet) and writes the changed hive to `output`.
// Each value already in the key is replaced where it stands, keeping its stored
// spelling, and later copies of it are dropped; new values go after the
// key's last value; a new key's section goes at the end. A key that exists
// only through keys below it gets a section when a value is set in it. On
// any status but kHiveOk the output is incomplete and must not be kept.
HiveStatus HiveRewrite(HiveSource *input, HiveSink *output, const HiveEdit *edit,
                       HiveEditOutcome *outcome);
