/*
 * Fixes the byte layout of one dialog item, which goes to the host's dialog service as an array.
 */
#pragma once
// Dialog item record, item types and item flags used.
#include <cstdint>

enum DialogItemType : int {
    DI_TEXT = 0,
    DI_DOUBLEBOX = 3,
    DI_EDIT = 4,
    DI_BUTTON = 7,
};

constexpr uint32_t DIF_BOXCOLOR = 0x200;
constexpr uint32_t DIF_LEFTTEXT = 0x800;
constexpr uint32_t DIF_CENTERGROUP = 0x4000;
constexpr uint32_t DIF_SEPARATOR = 0x10000;

constexpr int kDialogItemDataSize = 512;

struct FarDialogItem {
    int Type;
    int X1;
    int Y1;
    int X2;
    int Y2;
    int Focus;
    int Selected;
    uint32_t Flags;
    int DefaultButton;
    char Data[kDialogItemDataSize];
};

// Nine 4-byte fields and 512 bytes of text: 36 + 512 = 548, without padding.
static_assert(sizeof(FarDialogItem) == 548);
