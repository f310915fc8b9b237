// Host records that end early: the plug-in reads nothing past them.
#include <cstring>

#include "tests/e2e/loaded_plugin.h"
#include "tests/support/guarded_memory.h"

namespace {

using namespace quillet::testing;

// Hands the plug-in startup records and function tables that are short, oversized in their claims,
// or missing. The guarded blocks are made exactly as large as the data they hold, so a read past
// the end faults instead of going unnoticed. Configure then tells the outcome: a recorded dialog
// means the plug-in is bound, and the key under the record's root shows whether settings were
// saved there.
class ShortHostRecord : public LoadedPlugin {};

TEST_F(ShortHostRecord, RecordEndingAtAGuardPageIsReadOnlyAsFarAsItGoes) {
    // Sizes keep the record aligned where it ends at the guard page.
    const int pointer = static_cast<int>(sizeof(void *));
    // The last size is a single pointer, below the minimum. It follows two accepted records, so
    // the round also shows that a refused record unbinds a plug-in that was bound.
    for (int size : {kStartupInfoMinimumSize, kStartupInfoMinimumSize + pointer, pointer}) {
        GuardedBlock block(static_cast<size_t>(size));
        // This root is not the fixture's, so TearDown would not remove it; the round deletes it
        // itself.
        const std::string root = UniqueRootKey("Guarded");
        PluginStartupInfo info = host->startupInfo();
        info.StructSize = size;
        info.RootKey = root.c_str();
        std::memcpy(block.data(), &info, static_cast<size_t>(size));
        plugin.SetStartupInfo(static_cast<const PluginStartupInfo *>(block.data()));
        host->dialogAnswer = [](FarDialogItem *, int) { return 18; };
        // One host serves all rounds; without clearing, earlier dialogs would be counted in this
        // one.
        host->dialogCalls.clear();
        plugin.Configure(0);
        const bool bound = size >= kStartupInfoMinimumSize;
        EXPECT_EQ(host->dialogCalls.size(), bound ? 1u : 0u) << size;
        EXPECT_EQ(KeyExists(root + "\\Quillet"), bound) << size;
        DeleteKeyTree(root);
    }
}

TEST_F(ShortHostRecord, StandardFunctionTableEndingAtAGuardPage) {
    GuardedBlock block(8);
    // The table has room for its size field and little else. It must not keep the plug-in from
    // binding, so the dialog still appears.
    std::memset(block.data(), 0, 8);
    *static_cast<int *>(block.data()) = 8;
    PluginStartupInfo info = host->startupInfo();
    info.FSF = static_cast<FarStandardFunctions *>(block.data());
    plugin.SetStartupInfo(&info);
    plugin.Configure(0);
    EXPECT_EQ(host->dialogCalls.size(), 1u);
}

// A newer host's records may say they are longer than the ones known here:
// only the known part is read, however long they claim to be.
TEST_F(ShortHostRecord, RecordsClaimingMoreThanTheKnownSize) {
    GuardedBlock table(static_cast<size_t>(kStandardFunctionsSize));
    std::memcpy(table.data(), &host->standardFunctions(), sizeof(FarStandardFunctions));
    // The block ends after the known table, so trusting the claimed 4096 bytes would run into the
    // guard page.
    static_cast<FarStandardFunctions *>(table.data())->StructSize = 4096;
    GuardedBlock block(static_cast<size_t>(kStartupInfoSize));
    const std::string root = UniqueRootKey("Longer");
    PluginStartupInfo info = host->startupInfo();
    info.StructSize = 4096;
    info.RootKey = root.c_str();
    info.FSF = static_cast<FarStandardFunctions *>(table.data());
    std::memcpy(block.data(), &info, sizeof info);
    plugin.SetStartupInfo(static_cast<const PluginStartupInfo *>(block.data()));
    host->dialogAnswer = [](FarDialogItem *, int) { return 18; };
    plugin.Configure(0);
    EXPECT_EQ(host->dialogCalls.size(), 1u);
    EXPECT_TRUE(KeyExists(root + "\\Quillet"));
    DeleteKeyTree(root);
}

TEST_F(ShortHostRecord, NullStandardFunctionsAndOverlongRootKey) {
    PluginStartupInfo info = host->startupInfo();
    info.FSF = nullptr;
    // The added 300 characters push the root past the 255 that a registry key name may have.
    const std::string longRoot = host->rootKey() + std::string(300, 'r');
    info.RootKey = longRoot.c_str();
    plugin.SetStartupInfo(&info);
    host->dialogAnswer = [](FarDialogItem *, int) { return 18; };
    EXPECT_EQ(plugin.Configure(0), 0);
    ASSERT_EQ(host->dialogCalls.size(), 1u);
    // The settings behave as absent: defaults shown, nothing written.
    EXPECT_STREQ(host->dialogCalls[0].items[2].Data, "//");
    EXPECT_FALSE(KeyExists(host->rootKey()));
    // Looks for the path cut to 255 characters as well, since a truncated name would put the
    // settings under a wrong key.
    EXPECT_FALSE(KeyExists((longRoot + "\\Quillet").substr(0, 255)));
}

}  // namespace
