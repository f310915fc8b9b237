#pragma once
// Reads the hive's text one entry at a time through a fixed window, so a hive
// of any size, with values of any size, is walked in constant memory.
#include "platform/registry/hive_format.h"

// What the reader reports. A value's decoded data arrive in pieces after
// valueStarts and before the value's entry. Any callback may be null.
struct HiveReadEvents {
    void *context;
    void (*valueStarts)(void *context, const HiveName *name, uint32_t type);
    void (*valueBytes)(void *context, const uint8_t *bytes, size_t count);
    void (*entry)(void *context, const HiveEntry *entry);
};

// Reads the whole input. An empty input is an empty hive. Anything the
// format does not allow (another header, a bad escape or hex byte, a value
// before any section, deletion lines) gives kHiveMalformed.
HiveStatus HiveRead(HiveSource *source, const HiveReadEvents *events);
