// The plug-in's configuration dialog drawn by quillet-edit: its fields,
// hotkeys, focus and buttons, and what Ok and Esc leave behind.
#include <fstream>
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
    const std::string stored = "1. " + filler + "b ... \n2. /* ... */\n3. # ... \n4. <!-- ... -->\n";
    EXPECT_EQ(ListedKindsOnceThey(stored), stored);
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

// A hive that cannot be read is said at start, once; Ok then says in the
// status line that nothing was saved, and the file is left as it was.
TEST_F(ConfigurationDialog, SettingsThatCannotBeSavedAreSaidInTheStatusLine) {
    { std::ofstream(registry()) << "REGEDIT9\n"; }
    Open();
    terminal->WaitFor("registry.reg: not a registry file (REGEDIT4); left as it is; using the built-in");
    OpenDialog();
    terminal->Keys({"M-1"});
    terminal->Type("+");
    terminal->Keys({"M-o"});
    terminal->WaitFor("settings not saved to registry.reg: not a registry file");
    EXPECT_EQ(ReadBytes(registry()), "REGEDIT9\n");
    terminal->Keys({"Down"});
    terminal->WaitFor("settings not saved to", false);
    terminal->Keys({"S-Down"});  // a block, so that the menu's return says nothing of it
    OpenKindMenu();
    terminal->Keys({"Escape"});
    terminal->WaitFor("<!-- ... -->", false);
    const std::string screen = terminal->WaitFor("F11 Plug-in");
    EXPECT_EQ(screen.find("using the built-in markers"), std::string::npos) << "warned once only";
}

TEST_F(ConfigurationDialog, OnItsOwnASaveThatFailsEndsWithAMessageAndStatusTwo) {
    { std::ofstream(registry()) << "REGEDIT9\n"; }
    Open("--configure");
    terminal->WaitFor("Quillet Configuration");
    // A change to save: a dialog closed unchanged writes nothing.
    terminal->Keys({"M-2"});
    terminal->Type("X");
    terminal->Keys({"M-o"});
    const std::string screen = terminal->WaitFor("quillet-edit exited with 2");
    EXPECT_NE(screen.find("quillet-edit: settings not saved to"), std::string::npos) << screen;
}

}  // namespace
