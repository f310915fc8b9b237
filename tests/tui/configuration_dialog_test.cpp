// The plug-in's configuration dialog drawn by quillet-edit: its fields,
// hotkeys, focus and buttons, and what Ok and Esc leave behind.
#include <string>

#include "tests/tui/terminal_editor_fixture.h"

namespace {

using namespace quillet::testing;

class ConfigurationDialog : public TerminalEditor {
protected:
    std::string OpenDialog() {
        terminal->Keys({"F9"});
        terminal->WaitFor("Plug-in settings");
        terminal->Keys({"Enter"});
        return terminal->WaitFor("Quillet Configuration");
    }
    static constexpr const char *kDefaultKinds =
        "1. // ... \n2. /* ... */\n3. # ... \n4. <!-- ... -->\n";
};

TEST_F(ConfigurationDialog, ShowsTheFieldsLabelsAndButtonsWithoutHotkeyMarks) {
    OpenSample();
    const std::string screen = OpenDialog();
    for (const char *shown : {"1. begin: //", "2. begin: /*", "end: */", "4. begin: <!--",
                              "end: -->", "[ Ok ] [ Cancel ]"}) {
        EXPECT_NE(screen.find(shown), std::string::npos) << shown << "\n" << screen;
    }
    EXPECT_EQ(screen.find('&'), std::string::npos) << screen;
}

TEST_F(ConfigurationDialog, OkStoresAChangedMarkerThatTheMenuAndCommentsUse) {
    OpenSample();
    OpenDialog();
    terminal->Keys({"M-1", "BSpace", "BSpace"});
    terminal->Type("@@");
    terminal->WaitFor("1. begin: @@");
    terminal->Keys({"M-o"});
    terminal->WaitFor("Quillet Configuration", false);
    EXPECT_EQ(ListedKindsOnceThey("1. @@ ... \n2. /* ... */\n3. # ... \n4. <!-- ... -->\n"),
              "1. @@ ... \n2. /* ... */\n3. # ... \n4. <!-- ... -->\n");

    terminal->Keys({"Down", "S-Down"});
    const std::string menu = OpenKindMenu();
    EXPECT_NE(menu.find("@@ ... "), std::string::npos) << menu;
    terminal->Keys({"Enter"});
    terminal->WaitFor("  2 @@#include <stdio.h>");
}

// The plug-in keeps 24 bytes of a marker: a character that would not fit
// whole is not taken, so no marker ends in half of one.
TEST_F(ConfigurationDialog, AFieldTakesNoCharacterPastTheMarkersRoom) {
    OpenSample();
    OpenDialog();
    terminal->Keys({"M-1", "BSpace", "BSpace"});
    const std::string filler(23, 'a');
    terminal->Type(filler);
    terminal->Type("\xc3\xa9");
    terminal->Type("b");
    // The field has scrolled to keep the cursor in sight.
    terminal->WaitFor("1. begin: aaaaaaaaab ");
    terminal->Keys({"M-o"});
    terminal->WaitFor("Quillet Configuration", false);
    EXPECT_EQ(ListedKinds(), "1. " + filler + "b ... \n2. /* ... */\n3. # ... \n4. <!-- ... -->\n");
}

TEST_F(ConfigurationDialog, EscCancelsAndStoresNothing) {
    OpenSample();
    OpenDialog();
    terminal->Keys({"M-2"});
    terminal->Type("XX");
    terminal->WaitFor("2. begin: /*XX");
    terminal->Keys({"Escape"});
    terminal->WaitFor("Quillet Configuration", false);
    EXPECT_EQ(ListedKinds(), kDefaultKinds);
    const std::string menu = OpenKindMenu();
    EXPECT_NE(menu.find("/* ... */"), std::string::npos) << menu;
}

// The focus starts on Cancel, as the plug-in's items put it; Tab goes round
// to the first field, and Enter there presses the default button, Ok.
TEST_F(ConfigurationDialog, TabFocusAndEnterOnAFieldPressTheDefaultButton) {
    OpenSample();
    OpenDialog();
    terminal->Keys({"Tab"});
    terminal->Type("X");
    terminal->WaitFor("1. begin: //X");
    terminal->Keys({"Enter"});
    terminal->WaitFor("Quillet Configuration", false);
    EXPECT_EQ(ListedKindsOnceThey("1. //X ... \n2. /* ... */\n3. # ... \n4. <!-- ... -->\n"),
              "1. //X ... \n2. /* ... */\n3. # ... \n4. <!-- ... -->\n");
}

TEST_F(ConfigurationDialog, EnterOnTheFocusedCancelStoresNothing) {
    OpenSample();
    OpenDialog();
    terminal->Keys({"M-4"});
    terminal->Type("Y");
    terminal->WaitFor("4. begin: <!--Y");
    terminal->Keys({"Tab", "Tab", "Tab", "Tab", "BTab", "Enter"});
    terminal->WaitFor("Quillet Configuration", false);
    EXPECT_EQ(ListedKinds(), kDefaultKinds);
}

TEST_F(ConfigurationDialog, AFieldScrollsPastItsWidthAndKeepsTheWholeText) {
    OpenSample();
    OpenDialog();
    terminal->Keys({"M-1"});
    terminal->Type("abcdefghijklmn");
    const std::string atEnd = terminal->WaitFor("1. begin: efghijklmn ");
    EXPECT_EQ(atEnd.find("//abc"), std::string::npos) << atEnd;
    terminal->Keys({"Home"});
    terminal->WaitFor("1. begin: //abcdefghi ");
    terminal->Keys({"Delete", "Delete", "End", "M-o"});
    terminal->WaitFor("Quillet Configuration", false);
    EXPECT_EQ(
        ListedKindsOnceThey("1. abcdefghijklmn ... \n2. /* ... */\n3. # ... \n4. <!-- ... -->\n"),
        "1. abcdefghijklmn ... \n2. /* ... */\n3. # ... \n4. <!-- ... -->\n");
}

TEST_F(ConfigurationDialog, OpensOnItsOwnFromTheCommandLine) {
    Open("--configure");
    terminal->WaitFor("Quillet Configuration");
    terminal->Keys({"M-3"});
    terminal->Type("+");
    terminal->WaitFor("3. begin: #+");
    terminal->Keys({"M-o"});
    terminal->WaitFor("quillet-edit exited with 0");
    EXPECT_EQ(ListedKinds(), "1. // ... \n2. /* ... */\n3. #+ ... \n4. <!-- ... -->\n");
}

}  // namespace
