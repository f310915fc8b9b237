// SetStartupInfo and GetPluginInfo, and the state they keep.
#include <cstring>

#include "plugin/entry_points.h"
#include "plugin/host_state.h"

PluginStartupInfo HostServices;
FarStandardFunctions KeptStandardFunctions;
char SettingsKeyPath[kSettingsKeyPathSize];

namespace {

bool Bound;
bool KeyPathUsable;

const char kPluginName[] = "Quillet";
const char kConfigName[] = "Quillet Configuration";
const char kKeySuffix[] = "\\Quillet";

// Static because GetPluginInfo hands the host pointers to these lists, so they must outlive the
// call.
const char *PluginMenuList[1];
const char *PluginConfigList[1];

void KeepStandardFunctions(const FarStandardFunctions *table) {
    std::memset(&KeptStandardFunctions, 0, sizeof KeptStandardFunctions);
    if (table == nullptr) return;
    // A table that says it is shorter is copied only as far as it reaches.
    int size = table->StructSize;
    // Also turns away negative sizes, which the cast to size_t below would make huge; sizeof is
    // cast to int so that the comparison stays signed.
    if (size < static_cast<int>(sizeof(int))) return;
    if (size > kStandardFunctionsSize) size = kStandardFunctionsSize;
    std::memcpy(&KeptStandardFunctions, table, static_cast<size_t>(size));
}

bool FormSettingsKeyPath(const char *rootKey) {
    SettingsKeyPath[0] = '\0';
    if (rootKey == nullptr) return false;
    const size_t rootLength = std::strlen(rootKey);
    const size_t suffixLength = sizeof kKeySuffix - 1;
    // Leaves room for the NUL: the suffix has 8 characters, so a root of 247 gives 255 and fits,
    // while 248 gives 256 and is refused.
    if (rootLength + suffixLength >= sizeof SettingsKeyPath) return false;
    std::memcpy(SettingsKeyPath, rootKey, rootLength);
    std::memcpy(SettingsKeyPath + rootLength, kKeySuffix, suffixLength + 1);
    return true;
}

}  // namespace

bool PluginIsBound() { return Bound; }
bool SettingsKeyPathIsUsable() { return Bound && KeyPathUsable; }

// Everything is cleared first, so a later call with a null or short record leaves the plug-in
// unbound instead of keeping old state.
void HOSTAPI SetStartupInfo(const PluginStartupInfo *Info) {
    std::memset(&HostServices, 0, sizeof HostServices);
    std::memset(&KeptStandardFunctions, 0, sizeof KeptStandardFunctions);
    SettingsKeyPath[0] = '\0';
    Bound = false;
    KeyPathUsable = false;
    if (Info == nullptr) return;

    // Copy no more than the host says its record holds; a record too short
    // to reach through FSF leaves the plug-in unbound.
    const int size = Info->StructSize;
    if (size < kStartupInfoMinimumSize) return;
    std::memcpy(&HostServices, Info,
                static_cast<size_t>(size < kStartupInfoSize ? size : kStartupInfoSize));

    KeepStandardFunctions(Info->FSF);
    // Replaces the host's pointer in the copied record, so the host's table need not outlive this
    // call. If the host gave no table, FSF still points to a zeroed one: test the entry, not FSF.
    HostServices.FSF = &KeptStandardFunctions;
    KeyPathUsable = FormSettingsKeyPath(HostServices.RootKey);
    Bound = true;
}

void HOSTAPI GetPluginInfo(PluginInfo *Info) {
    Info->StructSize = kPluginInfoSize;
    Info->Flags = PF_EDITOR;
    PluginMenuList[0] = kPluginName;
    Info->PluginMenuStrings = PluginMenuList;
    Info->PluginMenuStringsNumber = 1;
    PluginConfigList[0] = kConfigName;
    Info->PluginConfigStrings = PluginConfigList;
    Info->PluginConfigStringsNumber = 1;
}
