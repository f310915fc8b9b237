// SetStartupInfo and GetPluginInfo against the kept state directly.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugin/entry_points.h"
#include "plugin/host_state.h"

namespace {

// Feeds SetStartupInfo and GetPluginInfo records built in memory, then reads the globals the first
// one fills: HostServices, KeptStandardFunctions and SettingsKeyPath. HostRecord plays the host,
// holding a startup record together with the function table and root key it points to. The globals
// outlive a test, so each StartupInfo test makes its own SetStartupInfo call before it checks
// anything. GetPluginInfo is checked apart, by what it writes into a record filled beforehand.
struct HostRecord {
    FarStandardFunctions fsf{};
    PluginStartupInfo info{};
    std::string root;

    // The record points into this same object (root's characters and fsf), so a copied HostRecord
    // would still refer to the one it was copied from. The root is moved in before the body runs,
    // so c_str() is taken from the final string.
    explicit HostRecord(std::string rootKey) : root(std::move(rootKey)) {
        fsf.StructSize = kStandardFunctionsSize;
        // Slots get the distinct non-null values 0x1000 to 0x1035, so a lost or swapped slot shows
        // in a byte comparison. They are only compared, never called.
        for (int i = 0; i < 54; ++i)
            fsf.Functions[i] = reinterpret_cast<UnusedService>(static_cast<uintptr_t>(0x1000 + i));
        info.StructSize = kStartupInfoSize;
        info.ModuleNumber = 77;
        info.RootKey = root.c_str();
        info.FSF = &fsf;
    }
};

TEST(StartupInfo, KeepsCopiesAndFormsTheKeyPath) {
    HostRecord host("Software\\Host\\Plugins");
    SetStartupInfo(&host.info);
    EXPECT_TRUE(PluginIsBound());
    EXPECT_STREQ(SettingsKeyPath, "Software\\Host\\Plugins\\Quillet");
    EXPECT_EQ(HostServices.ModuleNumber, 77);
    // The kept record must point at the kept table, not at the host's own, which goes away with
    // the HostRecord.
    EXPECT_EQ(HostServices.FSF, &KeptStandardFunctions);
    EXPECT_EQ(std::memcmp(&KeptStandardFunctions, &host.fsf, sizeof host.fsf), 0);
    // The copy stands on its own: later changes by the host are not seen.
    host.info.ModuleNumber = 1;
    EXPECT_EQ(HostServices.ModuleNumber, 77);
}

// The key is joined as it comes: an empty root still gets the backslash, a trailing one is doubled
// and spaces stay. The longest case is 247 + 8 = 255 characters, 256 bytes with the terminating
// null.
TEST(StartupInfo, KeyPathTakesTheRootKeyUnchanged) {
    const struct {
        std::string root, path;
    } cases[] = {
        {"", "\\Quillet"},
        {"Software\\Host\\", "Software\\Host\\\\Quillet"},
        {" padded ", " padded \\Quillet"},
        {std::string(247, 'k'), std::string(247, 'k') + "\\Quillet"},
    };
    for (const auto &c : cases) {
        HostRecord host(c.root);
        SetStartupInfo(&host.info);
        EXPECT_STREQ(SettingsKeyPath, c.path.c_str()) << "root '" << c.root << "'";
        EXPECT_TRUE(SettingsKeyPathIsUsable());
    }
}

// One character more than the longest accepted root: 248 + 8 = 256. The path is left empty instead
// of cut short, while the plugin stays bound.
TEST(StartupInfo, RootKeyTooLongLeavesTheSettingsUnreachable) {
    HostRecord host(std::string(248, 'k'));
    SetStartupInfo(&host.info);
    EXPECT_TRUE(PluginIsBound());
    EXPECT_FALSE(SettingsKeyPathIsUsable());
    EXPECT_STREQ(SettingsKeyPath, "");
}

TEST(StartupInfo, SecondCallReplacesEverything) {
    HostRecord first("First");
    SetStartupInfo(&first.info);
    HostRecord second("Second");
    second.info.ModuleNumber = 5;
    SetStartupInfo(&second.info);
    EXPECT_STREQ(SettingsKeyPath, "Second\\Quillet");
    EXPECT_EQ(HostServices.ModuleNumber, 5);
}

TEST(StartupInfo, ShortRecordCopiesOnlyWhatItHolds) {
    // The record ends right after FSF: the rest of the kept copy is zero.
    std::vector<unsigned char> bytes(sizeof(PluginStartupInfo), 0xAB);
    HostRecord host("Short");
    host.info.StructSize = kStartupInfoMinimumSize;
    // Bytes past the minimum size stay 0xAB, so reading beyond the stated StructSize would leave
    // that pattern in the kept copy, where the loop below expects zeros.
    std::memcpy(bytes.data(), &host.info, kStartupInfoMinimumSize);
    SetStartupInfo(reinterpret_cast<const PluginStartupInfo *>(bytes.data()));
    EXPECT_TRUE(PluginIsBound());
    EXPECT_STREQ(SettingsKeyPath, "Short\\Quillet");
    const auto *kept = reinterpret_cast<const unsigned char *>(&HostServices);
    for (size_t i = kStartupInfoMinimumSize; i < sizeof HostServices; ++i)
        ASSERT_EQ(kept[i], 0) << "byte " << i;
}

TEST(StartupInfo, RecordTooShortOrMissingLeavesThePluginUnbound) {
    HostRecord host("Root");
    for (int size : {kStartupInfoMinimumSize - 1, 4, 0, -1}) {
        // Each round binds with a full record first, so the unbound state checked below comes from
        // the short record and not from an earlier round. The size -1 would pass as a huge one if
        // it were compared unsigned.
        host.info.StructSize = kStartupInfoSize;
        SetStartupInfo(&host.info);
        ASSERT_TRUE(PluginIsBound());
        host.info.StructSize = size;
        SetStartupInfo(&host.info);
        EXPECT_FALSE(PluginIsBound()) << size;
        EXPECT_FALSE(SettingsKeyPathIsUsable());
        EXPECT_EQ(HostServices.EditorControl, nullptr);
    }
    SetStartupInfo(nullptr);
    EXPECT_FALSE(PluginIsBound());
}

TEST(StartupInfo, NullOrShortStandardFunctionsAreKeptZeroed) {
    HostRecord host("Root");
    host.info.FSF = nullptr;
    SetStartupInfo(&host.info);
    EXPECT_TRUE(PluginIsBound());
    EXPECT_EQ(HostServices.FSF, &KeptStandardFunctions);
    FarStandardFunctions zero{};
    EXPECT_EQ(std::memcmp(&KeptStandardFunctions, &zero, sizeof zero), 0);

    // A table that gives its size as 8 still hands over StructSize, but no service pointer,
    // although the host filled all its slots.
    HostRecord shortTable("Root");
    shortTable.fsf.StructSize = 8;
    SetStartupInfo(&shortTable.info);
    EXPECT_EQ(KeptStandardFunctions.StructSize, 8);
    EXPECT_EQ(KeptStandardFunctions.Functions[0], nullptr);
}

// Only the settings depend on the root key; without one the plugin is still bound.
TEST(StartupInfo, NullRootKeyLeavesTheSettingsUnreachable) {
    HostRecord host("Root");
    host.info.RootKey = nullptr;
    SetStartupInfo(&host.info);
    EXPECT_TRUE(PluginIsBound());
    EXPECT_FALSE(SettingsKeyPathIsUsable());
}

TEST(PluginInfoTest, FillsSixFieldsAndLeavesTheRest) {
    for (int call = 0; call < 3; ++call) {
        PluginInfo info;
        // The 0xCD fill makes a field that was never written recognizable. The pointer fields are
        // compared as bytes because the pattern is no real address.
        std::memset(&info, 0xCD, sizeof info);
        PluginInfo untouched = info;
        GetPluginInfo(&info);
        EXPECT_EQ(info.StructSize, kPluginInfoSize);
        EXPECT_EQ(info.Flags, PF_EDITOR);
        ASSERT_EQ(info.PluginMenuStringsNumber, 1);
        EXPECT_STREQ(info.PluginMenuStrings[0], "Quillet");
        ASSERT_EQ(info.PluginConfigStringsNumber, 1);
        EXPECT_STREQ(info.PluginConfigStrings[0], "Quillet Configuration");
        EXPECT_EQ(std::memcmp(&info.DiskMenuStrings, &untouched.DiskMenuStrings, sizeof(void *)), 0);
        EXPECT_EQ(std::memcmp(&info.DiskMenuNumbers, &untouched.DiskMenuNumbers, sizeof(void *)), 0);
        EXPECT_EQ(info.DiskMenuStringsNumber, untouched.DiskMenuStringsNumber);
        EXPECT_EQ(std::memcmp(&info.CommandPrefix, &untouched.CommandPrefix, sizeof(void *)), 0);
        EXPECT_EQ(info.Reserved, untouched.Reserved);
    }
}

}  // namespace
