/*
 * Maps handle values to key paths and access rights through a static table of slots. OpenKeyHandle
 * fills the first closed slot and builds the handle from the slot's index and its new generation;
 * ResolveKey and CloseKeyHandle go back through SlotOf, which refuses a handle whose generation is
 * no longer the slot's. HKEY_CURRENT_USER takes no slot and is answered directly.
 */
#include "platform/registry/key_handles.h"

#include <cstring>

namespace {

// Handle values are kHandleTag | generation << 8 | slot.
constexpr uintptr_t kHandleTag = 0x51000000u;
// Covers every bit above the low 24, so on 64-bit platforms the upper half must be zero too.
constexpr uintptr_t kTagMask = ~static_cast<uintptr_t>(0xFFFFFF);
constexpr REGSAM kAllAccess = ~REGSAM{0};

const char kRootPath[] = "HKEY_CURRENT_USER";

struct KeySlot {
    bool open;
    uint16_t generation;
    REGSAM access;
    size_t pathLength;
    char path[kKeyPathCapacity];
};

KeySlot Slots[kKeyHandleSlots];

KeySlot *SlotOf(HKEY key) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(key);
    if ((value & kTagMask) != kHandleTag) return nullptr;
    const size_t index = value & 0xFF;
    if (index >= kKeyHandleSlots) return nullptr;
    KeySlot *slot = &Slots[index];
    if (!slot->open || slot->generation != (value >> 8 & 0xFFFF)) return nullptr;
    return slot;
}

}  // namespace

// For a slot, key->path points into the table and is good only until the slot is reused.
bool ResolveKey(HKEY handle, OpenKey *key) {
    if (handle == HKEY_CURRENT_USER) {
        *key = {kRootPath, sizeof kRootPath - 1, kAllAccess};
        return true;
    }
    const KeySlot *slot = SlotOf(handle);
    if (slot == nullptr) return false;
    *key = {slot->path, slot->pathLength, slot->access};
    return true;
}

LONG OpenKeyHandle(const char *path, size_t length, REGSAM access, HKEY *handle) {
    if (length >= kKeyPathCapacity) return ERROR_INVALID_PARAMETER;
    for (size_t index = 0; index < kKeyHandleSlots; ++index) {
        KeySlot *slot = &Slots[index];
        if (slot->open) continue;
        slot->open = true;
        slot->generation = static_cast<uint16_t>(slot->generation + 1);
        // Generations run from 1 to 65535 and then start over at 1; the first handle from slot 0
        // is 0x51000100.
        if (slot->generation == 0) slot->generation = 1;
        slot->access = access;
        slot->pathLength = length;
        // No NUL is added; pathLength marks the end.
        std::memcpy(slot->path, path, length);
        *handle = reinterpret_cast<HKEY>(kHandleTag | static_cast<uintptr_t>(slot->generation) << 8 |
                                         index);
        return ERROR_SUCCESS;
    }
    return ERROR_OUTOFMEMORY;
}

LONG CloseKeyHandle(HKEY key) {
    if (key == HKEY_CURRENT_USER) return ERROR_SUCCESS;
    KeySlot *slot = SlotOf(key);
    if (slot == nullptr) return ERROR_INVALID_HANDLE;
    slot->open = false;
    return ERROR_SUCCESS;
}
