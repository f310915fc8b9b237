#pragma once
// Key and value names compare as in the registry: without regard to ASCII
// case, other bytes exactly.
#include <cstddef>

#include "platform/registry/hive_format.h"

bool HiveNamesEqual(const char *a, size_t aLength, const char *b, size_t bLength);

// The name read from the hive is exactly `name` (never true for a cut one).
bool HiveNameIs(const HiveName *stored, const char *name, size_t length);

// The section path read from the hive is the key `path` or a key below it.
bool HiveSectionIsAtOrBelow(const HiveName *section, const char *path, size_t length);
