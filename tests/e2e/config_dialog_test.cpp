// The configuration entry through the loaded module: the dialog's items,
// what Ok saves and what every other way out leaves alone.
#include <cstring>
#include <string>
#include <vector>

#include "settings/registry_api.h"
#include "tests/e2e/loaded_plugin.h"

namespace {

using namespace quillet::testing;

// One item as the dialog should pass it to the host. Its place in kDefaultDialog is its item
// number, and the tests below rely on those numbers: the edit fields are the even items 2 to 16,
// Ok is 18 and Cancel is 19.
struct ExpectedItem {
    int type, x1, y1, x2, y2, focus, selected;
    uint32_t flags;
    int defaultButton;
    const char *data;
};

// The dialog as a user sees it with nothing stored yet.
const ExpectedItem kDefaultDialog[20] = {
    {3, 3, 1, 56, 10, 0, 0, 0x0, 0, "Quillet Configuration"},
    {0, 5, 3, 0, 0, 0, 0, 0x200, 0, "&1. begin:"},
    {4, 15, 3, 25, 0, 0, 0, 0x800, 0, "//"},
    {0, 27, 3, 0, 0, 0, 0, 0x200, 0, "end:"},
    {4, 32, 3, 42, 0, 0, 0, 0x800, 0, ""},
    {0, 5, 4, 0, 0, 0, 0, 0x200, 0, "&2. begin:"},
    {4, 15, 4, 25, 0, 0, 0, 0x800, 0, "/*"},
    {0, 27, 4, 0, 0, 0, 0, 0x200, 0, "end:"},
    {4, 32, 4, 42, 0, 0, 0, 0x800, 0, "*/"},
    {0, 5, 5, 0, 0, 0, 0, 0x200, 0, "&3. begin:"},
    {4, 15, 5, 25, 0, 0, 0, 0x800, 0, "#"},
    {0, 27, 5, 0, 0, 0, 0, 0x200, 0, "end:"},
    {4, 32, 5, 42, 0, 0, 0, 0x800, 0, ""},
    {0, 5, 6, 0, 0, 0, 0, 0x200, 0, "&4. begin:"},
    {4, 15, 6, 25, 0, 0, 0, 0x800, 0, "<!--"},
    {0, 27, 6, 0, 0, 0, 0, 0x200, 0, "end:"},
    {4, 32, 6, 42, 0, 0, 0, 0x800, 0, "-->"},
    {0, 3, 8, 0, 0, 0, 0, 0x10200, 0, ""},
    {7, 0, 9, 0, 0, 0, 0, 0x4000, 1, "&Ok"},
    {7, 0, 9, 0, 0, 1, 0, 0x4000, 0, "&Cancel"},
};

// In the order of the edit fields: name i belongs to item 2 + 2 * i. EndRemKind3, for example, is
// name 5 and item 12.
const char *const kValueNames[8] = {"BegRemKind1", "EndRemKind1", "BegRemKind2", "EndRemKind2",
                                    "BegRemKind3", "EndRemKind3", "BegRemKind4", "EndRemKind4"};

// The user is played by host->dialogAnswer, which may change the items and returns the number of
// the item that closed the dialog. Configure(0) opens the dialog and acts on that number, and the
// tests then read the registry under keyPath.
class ConfigDialog : public LoadedPlugin {
protected:
    // Gives nullopt when there is no such value and "" when an empty one is stored, so a test can
    // tell the two apart. The ending zero is part of the stored data and is taken off here.
    std::optional<std::string> Stored(const char *name) {
        const auto value = ReadStoredValue(keyPath, name);
        if (!value) return std::nullopt;
        EXPECT_EQ(value->type, REG_SZ) << name;
        EXPECT_FALSE(value->data.empty()) << name;
        EXPECT_EQ(value->data.back(), 0) << name;
        return std::string(value->data.begin(), value->data.end() - 1);
    }
    // Presses Ok after setting the eight fields (begin, end of kinds 1 to 4).
    void SaveFields(const std::vector<std::string> &fields) {
        // The fields are captured by copy because the answer stays set in the host after this
        // method returns.
        host->dialogAnswer = [fields](FarDialogItem *items, int) {
            for (int i = 0; i < 8; ++i) SetItemText(items[2 + 2 * i], fields[i]);
            // 18 is the number of the Ok button.
            return 18;
        };
        EXPECT_EQ(plugin.Configure(0), 0);
    }
};

TEST_F(ConfigDialog, ShowsTheTwentyItemsWithTheDefaults) {
    Bind();
    // No answer is set, so the host closes the dialog as Esc would.
    EXPECT_EQ(plugin.Configure(0), 0);
    ASSERT_EQ(host->dialogCalls.size(), 1u);
    const DialogCall &call = host->dialogCalls[0];
    EXPECT_EQ(call.moduleNumber, ScriptedHost::kModuleNumber);
    // In Far's dialog call, -1 for left and top asks for a centred dialog, and x2 and y2 are then
    // its width and height. The frame, columns 3 to 56 and rows 1 to 10, lies within the 60 by 12.
    EXPECT_EQ(call.x1, -1);
    EXPECT_EQ(call.y1, -1);
    EXPECT_EQ(call.x2, 60);
    EXPECT_EQ(call.y2, 12);
    EXPECT_EQ(call.helpTopic, nullptr);
    // The loop below reads twenty items, so a different count has to stop the test here.
    ASSERT_EQ(call.itemCount, 20);
    for (int i = 0; i < 20; ++i) {
        const FarDialogItem &item = call.items[i];
        const ExpectedItem &want = kDefaultDialog[i];
        EXPECT_EQ(item.Type, want.type) << "item " << i;
        EXPECT_EQ(item.X1, want.x1) << "item " << i;
        EXPECT_EQ(item.Y1, want.y1) << "item " << i;
        EXPECT_EQ(item.X2, want.x2) << "item " << i;
        EXPECT_EQ(item.Y2, want.y2) << "item " << i;
        EXPECT_EQ(item.Focus, want.focus) << "item " << i;
        EXPECT_EQ(item.Selected, want.selected) << "item " << i;
        EXPECT_EQ(item.Flags, want.flags) << "item " << i;
        EXPECT_EQ(item.DefaultButton, want.defaultButton) << "item " << i;
        EXPECT_STREQ(item.Data, want.data) << "item " << i;
    }
    // Esc: nothing written, nothing created.
    EXPECT_FALSE(KeyExists(keyPath));
}

TEST_F(ConfigDialog, EveryWayOutButOkWritesNothing) {
    Bind();
    // Besides Esc (-1) and Cancel (19), these are items that are no buttons (0, 2, 17), the first
    // number past the last item (20) and others out of range. A check for "not Cancel" or "not
    // negative" would let some of them save.
    for (int result : {-1, 19, 0, 2, 17, 20, 1000, -2}) {
        host->dialogAnswer = [result](FarDialogItem *items, int) {
            SetItemText(items[2], "changed");
            return result;
        };
        EXPECT_EQ(plugin.Configure(0), 0);
        // The key itself must be absent, so creating it before the answer is known fails too, even
        // with no value written.
        EXPECT_FALSE(KeyExists(keyPath)) << result;
    }
}

TEST_F(ConfigDialog, OkUnchangedStoresTheShownDefaults) {
    Bind();
    host->dialogAnswer = [](FarDialogItem *, int) { return 18; };
    EXPECT_EQ(plugin.Configure(0), 0);
    const char *const expected[8] = {"//", "", "/*", "*/", "#", "", "<!--", "-->"};
    // Empty end markers are stored as empty strings. Leaving them out would give nullopt, which
    // does not equal "".
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Stored(kValueNames[i]), expected[i]) << kValueNames[i];
}

TEST_F(ConfigDialog, OkStoresFieldsCutToTwentyFourCharactersBlanksKept) {
    Bind();
    const std::string exact(24, 'e');
    // The limit is tried from both sides: the begin of kind 3 has exactly 24 characters and stays
    // whole, and its end has 28 and loses "tail".
    SaveFields({" {{ ", "}} ", "", "", exact, exact + "tail", "(*", ""});
    const char *const expectedEnd[8] = {" {{ ", "}} ", "", "", "", "", "(*", ""};
    for (int i = 0; i < 8; ++i) {
        const std::string want = (i == 4 || i == 5) ? exact : expectedEnd[i];
        EXPECT_EQ(Stored(kValueNames[i]), want) << kValueNames[i];
    }
    // The dialog shows what was stored, empty fields included.
    host->dialogAnswer = nullptr;
    // This call is only there to record the items; with no answer set it saves nothing.
    plugin.Configure(0);
    const auto &items = host->dialogCalls.back().items;
    EXPECT_STREQ(items[2].Data, " {{ ");
    EXPECT_STREQ(items[6].Data, "");
    EXPECT_STREQ(items[8].Data, "");
    EXPECT_STREQ(items[12].Data, exact.c_str());
}

TEST_F(ConfigDialog, FieldWithoutTerminatorGivesItsFirstTwentyFourCharacters) {
    Bind();
    host->dialogAnswer = [](FarDialogItem *items, int) {
        // Filling the whole array leaves no ending zero, so the plug-in has to stop by length; a
        // plain string copy would read on past the field.
        std::memset(items[2].Data, 'q', sizeof items[2].Data);
        return 18;
    };
    plugin.Configure(0);
    EXPECT_EQ(Stored("BegRemKind1"), std::string(24, 'q'));
}

TEST_F(ConfigDialog, StoredDefaultFallbackIsShownAndOverwritten) {
    Bind();
    // A stored marker of 30 characters is over the limit of 24. Unlike a long dialog field it is
    // not cut: the default takes its place, and Ok then writes that default over it.
    StoreText(keyPath, "BegRemKind2", std::string(30, 'x'));
    host->dialogAnswer = [](FarDialogItem *, int) { return 18; };
    plugin.Configure(0);
    EXPECT_STREQ(host->dialogCalls[0].items[6].Data, "/*");
    EXPECT_EQ(Stored("BegRemKind2"), "/*");
}

TEST_F(ConfigDialog, OtherItemNumbersShowNothing) {
    Bind();
    // Only item 0 opens the dialog; other numbers, negative ones included, return 0 without
    // calling the host.
    for (int item : {1, 2, -1, 100}) EXPECT_EQ(plugin.Configure(item), 0) << item;
    EXPECT_TRUE(host->dialogCalls.empty());
}

TEST_F(ConfigDialog, UnboundPluginShowsNothing) {
    // The answer would be Ok, but without Bind the plug-in has no host to ask, so no dialog may be
    // recorded.
    host->dialogAnswer = [](FarDialogItem *, int) { return 18; };
    EXPECT_EQ(plugin.Configure(0), 0);
    EXPECT_TRUE(host->dialogCalls.empty());
}

TEST_F(ConfigDialog, SecondStartupMovesTheSettings) {
    Bind();
    ScriptedHost *first = host.get();
    const std::string firstKey = keyPath;
    // Rebind to a second root key.
    const std::string secondRoot = UniqueRootKey("SecondRoot");
    std::string secondRootCopy = secondRoot;
    // A copy of the first startup info with only the root key changed, so the dialog still comes
    // to the same host and its answer is used.
    PluginStartupInfo info = first->startupInfo();
    info.RootKey = secondRootCopy.c_str();
    plugin.SetStartupInfo(&info);
    host->dialogAnswer = [](FarDialogItem *, int) { return 18; };
    plugin.Configure(0);
    // Nothing was saved before the second startup, so a key here would mean the plug-in still
    // writes under the old root.
    EXPECT_FALSE(KeyExists(firstKey));
    EXPECT_TRUE(KeyExists(secondRoot + "\\Quillet"));
    // This root was made by the test itself, so the test removes it.
    DeleteKeyTree(secondRoot);
}

}  // namespace
