// What choosing (or not choosing) in the kind menu does to the text.
#include <string>

#include "tests/e2e/editor_plugin.h"

namespace {

using namespace quillet::testing;

// Drives the editor entry with a scripted menu answer and checks the text that results. SetUp
// binds the plug-in, loads three lines and selects the first two, so "third" shows whether a
// change spills past the block. A test sets menuAnswer, and any stored markers, before
// OpenFromEditor, then compares the model's text. Where nothing may happen, the call log must be
// empty too, which also rules out commands that leave the text alone.
class KindMenuChoice : public EditorPlugin {
protected:
    void SetUp() override {
        EditorPlugin::SetUp();
        Bind();
        Load(kText);
        Select(Stream(0, 0, 2, 0));
    }
    static constexpr const char *kText = "first\nsecond\nthird\n";
};

TEST_F(KindMenuChoice, EachBuiltInKind) {
    const char *const expected[4] = {
        "//first\n//second\nthird\n",
        "/*first\nsecond*/\nthird\n",
        "#first\n#second\nthird\n",
        "<!--first\nsecond-->\nthird\n",
    };
    for (int item = 0; item < 4; ++item) {
        // The previous round left its markers in the text, so text and selection are set up again
        // for each kind.
        Load(kText);
        Select(Stream(0, 0, 2, 0));
        host->menuAnswer = item;
        OpenFromEditor();
        EXPECT_EQ(model.ToString(), expected[item]) << item;
    }
}

TEST_F(KindMenuChoice, LeavingTheMenuOrAnyResultPastTheItemsChangesNothing) {
    // Items run from 0 to 3, so 4 is the first result past them.
    for (int result : {-1, -2, 4, 5, 1000}) {
        host->menuAnswer = result;
        StartEditorCallLog();
        OpenFromEditor();
        EXPECT_EQ(model.ToString(), kText) << result;
        EXPECT_TRUE(EditorCallLog().empty()) << result;
    }
    EXPECT_EQ(host->menuCalls.size(), 5u);
}

TEST_F(KindMenuChoice, UnusableKindIsShownEmptyAndDoesNothing) {
    // An empty begin marker makes the kind unusable: its label is blank, and choosing it sends the
    // editor no command at all.
    StoreText(keyPath, "BegRemKind3", "");
    host->menuAnswer = 2;
    StartEditorCallLog();
    OpenFromEditor();
    EXPECT_STREQ(host->menuCalls[0].items[2].Text, "");
    EXPECT_EQ(model.ToString(), kText);
    EXPECT_TRUE(EditorCallLog().empty());
}

TEST_F(KindMenuChoice, BeginWithoutEndCommentsLineByLine) {
    StoreText(keyPath, "EndRemKind2", "");
    host->menuAnswer = 1;
    OpenFromEditor();
    EXPECT_STREQ(host->menuCalls[0].items[1].Text, "/* ... ");
    EXPECT_EQ(model.ToString(), "/*first\n/*second\nthird\n");
}

TEST_F(KindMenuChoice, NoBlockStillShowsTheMenuAndChangesNothing) {
    model.ClearBlock();
    for (int item = 0; item < 4; ++item) {
        host->menuAnswer = item;
        OpenFromEditor();
    }
    EXPECT_EQ(host->menuCalls.size(), 4u);
    EXPECT_EQ(model.ToString(), kText);
}

TEST_F(KindMenuChoice, ChosenKindIsReadAfterTheMenuCloses) {
    // The menu shows the default; the settings change while it is open.
    host->menuAnswer = 0;
    const std::string key = keyPath;
    host->menuHook = [key] { StoreText(key, "BegRemKind1", "--"); };
    // The label still reads "//" while the text gets "--", so the markers used are those stored
    // when the menu returns.
    OpenFromEditor();
    EXPECT_STREQ(host->menuCalls[0].items[0].Text, "// ... ");
    EXPECT_EQ(model.ToString(), "--first\n--second\nthird\n");
}

TEST_F(KindMenuChoice, SavedMarkersAreShownAndUsed) {
    host->dialogAnswer = [](FarDialogItem *items, int) {
        // Items 6 and 8 are kind 2's begin and end fields, which menu answer 1 then picks.
        SetItemText(items[6], "{-");
        SetItemText(items[8], "-}");
        return 18;
    };
    EXPECT_EQ(plugin.Configure(0), 0);
    host->menuAnswer = 1;
    OpenFromEditor();
    EXPECT_STREQ(host->menuCalls[0].items[1].Text, "{- ... -}");
    EXPECT_EQ(model.ToString(), "{-first\nsecond-}\nthird\n");
}

}  // namespace
