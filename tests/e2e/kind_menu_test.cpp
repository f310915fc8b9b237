// The editor entry through the loaded module: when the menu shows, what it
// shows and what it is called with.
#include <string>

#include "tests/e2e/loaded_plugin.h"

namespace {

using namespace quillet::testing;

// Checks the editor entry up to the menu call, with no editor service behind it. Each test stores
// markers under keyPath or leaves the defaults, calls the entry, and inspects the arguments that
// the scripted host recorded in menuCalls. SetUp only loads the module, so a test has to call Bind
// before a menu can appear; the tests that leave it out check the unbound plug-in. Whether or not
// a menu was shown, the entry returns the invalid handle.
class KindMenu : public LoadedPlugin {};

TEST_F(KindMenu, NothingStoredShowsTheBuiltInKinds) {
    Bind();
    EXPECT_EQ(OpenFromEditor(), InvalidHandle());
    ASSERT_EQ(host->menuCalls.size(), 1u);
    const MenuCall &call = host->menuCalls[0];
    EXPECT_EQ(call.moduleNumber, ScriptedHost::kModuleNumber);
    EXPECT_EQ(call.x, -1);
    EXPECT_EQ(call.y, -1);
    EXPECT_EQ(call.maxHeight, 0);
    EXPECT_EQ(call.flags, 0x22u);
    EXPECT_EQ(call.title, "Quillet");
    EXPECT_EQ(call.bottom, nullptr);
    EXPECT_EQ(call.helpTopic, nullptr);
    EXPECT_EQ(call.breakKeys, nullptr);
    EXPECT_EQ(call.breakCode, nullptr);
    ASSERT_EQ(call.itemCount, 4);
    const char *const labels[4] = {"// ... ", "/* ... */", "# ... ", "<!-- ... -->"};
    for (int i = 0; i < 4; ++i) {
        const FarMenuItemEx &item = call.items[i];
        EXPECT_STREQ(item.Text, labels[i]) << i;
        EXPECT_EQ(item.Flags, 0u) << i;
        EXPECT_EQ(item.AccelKey, 0u) << i;
        EXPECT_EQ(item.Reserved, 0u) << i;
        EXPECT_EQ(item.UserData, 0u) << i;
        // Every byte after the label is zero, as the item started.
        for (size_t b = std::string(labels[i]).size(); b < sizeof item.Text; ++b)
            ASSERT_EQ(item.Text[b], 0) << i << " byte " << b;
    }
    // Leaving the menu reads nothing further and creates nothing.
    EXPECT_FALSE(KeyExists(keyPath));
}

TEST_F(KindMenu, LabelsFollowTheStoredMarkers) {
    Bind();
    StoreText(keyPath, "BegRemKind1", "--");
    StoreText(keyPath, "BegRemKind2", "");
    // An end marker alone does not make a kind usable: with the begin marker stored empty the
    // label stays blank and "ignored" appears nowhere.
    StoreText(keyPath, "EndRemKind2", "ignored");
    // Each value falls back by itself: kind 3 has no stored begin marker, so the default "#" joins
    // the stored ";;" as "# ... ;;".
    StoreText(keyPath, "EndRemKind3", ";;");
    // The longest label tried here is 24 + 5 + 24 = 53 characters, and it must arrive uncut.
    StoreText(keyPath, "BegRemKind4", std::string(24, '<'));
    StoreText(keyPath, "EndRemKind4", std::string(24, '>'));
    OpenFromEditor();
    ASSERT_EQ(host->menuCalls.size(), 1u);
    const auto &items = host->menuCalls[0].items;
    EXPECT_STREQ(items[0].Text, "-- ... ");
    EXPECT_STREQ(items[1].Text, "");
    EXPECT_STREQ(items[2].Text, "# ... ;;");
    EXPECT_EQ(std::string(items[3].Text), std::string(24, '<') + " ... " + std::string(24, '>'));
}

TEST_F(KindMenu, OnlyTheEditorOpensIt) {
    Bind();
    // The list leaves out 5, the one origin that opens the menu, and includes its neighbours 4 and
    // 6.
    for (int from : {0, 1, 2, 3, 4, 6, 7, -1, -5}) {
        EXPECT_EQ(plugin.OpenPlugin(from, 0), InvalidHandle()) << from;
    }
    EXPECT_TRUE(host->menuCalls.empty());
    EXPECT_FALSE(KeyExists(keyPath));
    // The second argument plays no part: four different values give four menus.
    for (int item : {0, 1, 7, -1}) EXPECT_EQ(plugin.OpenPlugin(5, item), InvalidHandle());
    EXPECT_EQ(host->menuCalls.size(), 4u);
    for (const MenuCall &call : host->menuCalls) EXPECT_STREQ(call.items[1].Text, "/* ... */");
}

TEST_F(KindMenu, UnboundPluginShowsNothing) {
    EXPECT_EQ(OpenFromEditor(), InvalidHandle());
    EXPECT_TRUE(host->menuCalls.empty());
}

TEST_F(KindMenu, RecordTooShortLeavesThePluginUnbound) {
    PluginStartupInfo info = host->startupInfo();
    // The record itself is complete; only its stated size is too small, and that alone must make
    // the plug-in refuse it.
    info.StructSize = 339;
    plugin.SetStartupInfo(&info);
    EXPECT_EQ(OpenFromEditor(), InvalidHandle());
    EXPECT_EQ(plugin.Configure(0), 0);
    EXPECT_TRUE(host->menuCalls.empty());
    EXPECT_TRUE(host->dialogCalls.empty());
}

TEST_F(KindMenu, GetPluginInfoWorksBeforeAndAfterStartup) {
    // Bind at the end of the loop makes the first round run unbound and the second bound, with the
    // same answers expected from both.
    for (int round = 0; round < 2; ++round) {
        PluginInfo info{};
        // These two values are markers: they must come back as 9 and 0xfeed, so the plug-in may
        // set its own fields but not clear the whole record.
        info.DiskMenuStringsNumber = 9;
        info.Reserved = 0xfeed;
        plugin.GetPluginInfo(&info);
        EXPECT_EQ(info.StructSize, kPluginInfoSize);
        EXPECT_EQ(info.Flags, 4u);
        ASSERT_EQ(info.PluginMenuStringsNumber, 1);
        EXPECT_STREQ(info.PluginMenuStrings[0], "Quillet");
        ASSERT_EQ(info.PluginConfigStringsNumber, 1);
        EXPECT_STREQ(info.PluginConfigStrings[0], "Quillet Configuration");
        EXPECT_EQ(info.DiskMenuStringsNumber, 9);
        EXPECT_EQ(info.Reserved, 0xfeedu);
        Bind();
    }
}

}  // namespace
