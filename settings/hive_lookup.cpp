/*
 * Looks for one key, and if asked one value, while HiveRead streams the hive through three
 * callbacks that share a Search. OnEntry notes at each section whether the values that follow
 * belong to the key, OnValueStarts decides whether to capture a value, and OnValueBytes collects
 * its data piece by piece.
 */
#include "settings/hive_lookup.h"

#include <cstring>

#include "settings/hive_names.h"

namespace {

struct Search {
    HiveLookup *lookup;
    bool inKey;        // the current section is the key's
    bool capturing;    // the value being read is the one looked for
};

void OnValueStarts(void *context, const HiveName *name, uint32_t type) {
    Search *search = static_cast<Search *>(context);
    HiveLookup *lookup = search->lookup;
    search->capturing = search->inKey && lookup->wantsValue &&
                          HiveNameIs(name, lookup->valueName, lookup->valueNameLength);
    if (!search->capturing) return;
    lookup->valueFound = true;
    lookup->type = type;
    // Starting again from zero lets a later copy of the value overwrite an earlier one.
    lookup->size = 0;
}

void OnValueBytes(void *context, const uint8_t *bytes, size_t count) {
    Search *search = static_cast<Search *>(context);
    if (!search->capturing) return;
    HiveLookup *lookup = search->lookup;
    // Bytes that do not fit are counted but not stored: with a capacity of 4, pieces of 3 and 3
    // bytes store 3 and 1 and leave size at 6.
    if (lookup->buffer != nullptr && lookup->size < lookup->capacity) {
        const uint64_t room = lookup->capacity - lookup->size;
        const size_t fits = count < room ? count : static_cast<size_t>(room);
        std::memcpy(lookup->buffer + lookup->size, bytes, fits);
    }
    lookup->size += count;
}

void OnEntry(void *context, const HiveEntry *entry) {
    Search *search = static_cast<Search *>(context);
    HiveLookup *lookup = search->lookup;
    search->capturing = false;
    if (entry->kind != kHiveSection) return;
    // inKey is decided anew at each section, but keyExists is only ever set, so an unrelated
    // section further on cannot undo it.
    search->inKey = HiveNameIs(entry->name, lookup->keyPath, lookup->keyPathLength);
    if (HiveSectionIsAtOrBelow(entry->name, lookup->keyPath, lookup->keyPathLength))
        lookup->keyExists = true;
}

}  // namespace

HiveStatus HiveFind(HiveSource *source, HiveLookup *lookup) {
    lookup->keyExists = false;
    lookup->valueFound = false;
    lookup->type = 0;
    lookup->size = 0;
    Search search{lookup, false, false};
    const HiveReadEvents events{&search, OnValueStarts, OnValueBytes, OnEntry};
    return HiveRead(source, &events);
}
