#pragma once
// The extended menu item record and the menu flags used.
#include <cstdint>

constexpr uint32_t FMENU_WRAPMODE = 0x02;
constexpr uint32_t FMENU_USEEXT = 0x20;
constexpr int kMenuItemTextSize = 128;

struct FarMenuItemEx {
    uint32_t Flags;
    char Text[kMenuItemTextSize];
    uint32_t AccelKey;
    uint32_t Reserved;
    uintptr_t UserData;
};

#if defined(__i386__) || defined(_M_IX86)
static_assert(sizeof(FarMenuItemEx) == 144);
#endif
