#pragma once
// The host records exchanged at start-up and when the host builds its menus.
// Laid out field by field from the host's published byte offsets; every host
// service and every pointer is pointer-sized, unnamed slots are reserved.
#include <cstddef>
#include <cstdint>

#include "host/calling_convention.h"
#include "host/dialog_records.h"
#include "host/menu_records.h"

// Host services the plug-in calls.
using MenuService = int(HOSTAPI *)(int PluginNumber, int X, int Y, int MaxHeight,
                                   uint32_t Flags, const char *Title, const char *Bottom,
                                   const char *HelpTopic, const int *BreakKeys,
                                   int *BreakCode, const FarMenuItemEx *Items,
                                   int ItemsNumber);
using DialogService = int(HOSTAPI *)(int PluginNumber, int X1, int Y1, int X2, int Y2,
                                     const char *HelpTopic, FarDialogItem *Items,
                                     int ItemsNumber);
using EditorControlService = int(HOSTAPI *)(int Command, void *Param);

// A host service the plug-in never calls: only its width matters.
using UnusedService = void(HOSTAPI *)();

constexpr int kModuleNameSize = 260;

struct FarStandardFunctions {
    int StructSize;
    UnusedService Functions[54];
};

struct PluginStartupInfo {
    int StructSize;
    char ModuleName[kModuleNameSize];
    int ModuleNumber;
    const char *RootKey;
    MenuService Menu;
    DialogService Dialog;
    UnusedService ReservedServices[13];
    EditorControlService EditorControl;
    FarStandardFunctions *FSF;
    UnusedService ReservedTail[8];
};

constexpr uint32_t PF_EDITOR = 4;

struct PluginInfo {
    int StructSize;
    uint32_t Flags;
    const char *const *DiskMenuStrings;
    int *DiskMenuNumbers;
    int DiskMenuStringsNumber;
    const char *const *PluginMenuStrings;
    int PluginMenuStringsNumber;
    const char *const *PluginConfigStrings;
    int PluginConfigStringsNumber;
    const char *CommandPrefix;
    uint32_t Reserved;
};

// Sizes of the records in the interface generation served (372, 220 and 44
// bytes on 32-bit Windows); the plug-in needs a startup record that reaches
// at least through FSF.
constexpr int kStartupInfoSize = sizeof(PluginStartupInfo);
constexpr int kStartupInfoMinimumSize = offsetof(PluginStartupInfo, FSF) + sizeof(void *);
constexpr int kStandardFunctionsSize = sizeof(FarStandardFunctions);
constexpr int kPluginInfoSize = sizeof(PluginInfo);

#if defined(__i386__) || defined(_M_IX86)
static_assert(kStartupInfoSize == 372);
static_assert(kStartupInfoMinimumSize == 340);
static_assert(offsetof(PluginStartupInfo, ModuleNumber) == 264);
static_assert(offsetof(PluginStartupInfo, RootKey) == 268);
static_assert(offsetof(PluginStartupInfo, Menu) == 272);
static_assert(offsetof(PluginStartupInfo, Dialog) == 276);
static_assert(offsetof(PluginStartupInfo, EditorControl) == 332);
static_assert(offsetof(PluginStartupInfo, FSF) == 336);
static_assert(kStandardFunctionsSize == 220);
static_assert(kPluginInfoSize == 44);
static_assert(offsetof(PluginInfo, Flags) == 4);
static_assert(offsetof(PluginInfo, DiskMenuStrings) == 8);
static_assert(offsetof(PluginInfo, DiskMenuNumbers) == 12);
static_assert(offsetof(PluginInfo, DiskMenuStringsNumber) == 16);
static_assert(offsetof(PluginInfo, PluginMenuStrings) == 20);
static_assert(offsetof(PluginInfo, PluginMenuStringsNumber) == 24);
static_assert(offsetof(PluginInfo, PluginConfigStrings) == 28);
static_assert(offsetof(PluginInfo, PluginConfigStringsNumber) == 32);
static_assert(offsetof(PluginInfo, CommandPrefix) == 36);
static_assert(offsetof(PluginInfo, Reserved) == 40);
#endif
