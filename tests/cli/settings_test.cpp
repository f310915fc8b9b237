// The plug-in's settings through quillet-edit: --list shows the menu the
// plug-in builds, --configure --set answers its dialog, --kind then uses
// what was stored.
#include <string>

#include "tests/cli/quillet_edit_fixture.h"

namespace {

using namespace quillet::testing;

// Each helper is a run of its own, so what Set stores reaches a later List or Comment only through
// the settings file. List and Set check the exit status themselves, while Comment hands back the
// whole result, so a test can look at its messages and status.
class Settings : public QuilletEdit {
protected:
    std::string List() const {
        const ProgramResult result = Edit({"--list"});
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        return result.out;
    }
    void Set(const std::vector<std::string> &settings) const {
        const ProgramResult result = ConfigureWith(settings);
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        // A dialog answered without error prints nothing on either stream.
        EXPECT_EQ(result.out + result.err, "");
    }
    ProgramResult Comment(const std::string &kind, const std::string &text) const {
        // The "-" makes the run read the text from standard input, so no file is needed.
        return Edit({"--kind", kind, "-"}, text);
    }
};

TEST_F(Settings, ListShowsTheDefaultKinds) {
    // A kind without an end marker keeps the blank after its dots, so items 1 and 3 end in a space
    // here.
    EXPECT_EQ(List(), "1. // ... \n2. /* ... */\n3. # ... \n4. <!-- ... -->\n");
}

TEST_F(Settings, SetMarkersShowInTheListAndTheComments) {
    Set({"1.begin=--", "1.end=++"});
    EXPECT_EQ(List(), "1. -- ... ++\n2. /* ... */\n3. # ... \n4. <!-- ... -->\n");
    // With an end marker the two lines become one block: "--" goes before a, and "++" after b but
    // ahead of the last line break.
    EXPECT_EQ(Comment("1", "a\nb\n").out, "--a\nb++\n");
}

TEST_F(Settings, FieldsNotSetKeepWhatTheDialogShowed) {
    Set({"2.end=*)"});
    Set({"2.begin=(*"});
    EXPECT_EQ(List(), "1. // ... \n2. (* ... *)\n3. # ... \n4. <!-- ... -->\n");
}

TEST_F(Settings, EmptyEndMakesALineKind) {
    Set({"4.end="});
    // Without an end there is nothing to close a block, so the begin marker is put before every
    // line instead of once.
    EXPECT_EQ(Comment("4", "a\nb\n").out, "<!--a\n<!--b\n");
}

TEST_F(Settings, EmptyBeginLeavesAnEmptyItemThatChangesNothing) {
    Set({"3.begin="});
    // Kind 3 has no end by default, so clearing its begin leaves both markers empty. The item
    // keeps its number, and item 4 does not move up.
    EXPECT_EQ(List(), "1. // ... \n2. /* ... */\n3.\n4. <!-- ... -->\n");
    const ProgramResult result = Comment("3", "a\nb\n");
    // An empty item is no failure: the text passes through, the status is 0, and only the error
    // stream tells of it.
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, "a\nb\n");
    EXPECT_NE(result.err.find("item 3 has no markers"), std::string::npos) << result.err;
}

TEST_F(Settings, SetAndListInOneRun) {
    const ProgramResult result = Edit({"--configure", "--set", "1.begin=%", "--list"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    // The list already shows "%", so the settings are stored before the list is built, within the
    // same run.
    EXPECT_EQ(result.out, "1. % ... \n2. /* ... */\n3. # ... \n4. <!-- ... -->\n");
}

// --set is refused without --configure, and a marker with a line break
// always: the settings file stays as it was, byte for byte.
TEST_F(Settings, RefusedSetsLeaveTheSettingsAlone) {
    // Something is stored first, so there are bytes to compare, and ";" differs from every marker
    // tried below.
    Set({"1.begin=;"});
    const std::string before = ReadBytes(registry());
    // The last case puts a good marker before a bad one. The "(" must not be stored either, so all
    // settings are checked before any is written.
    for (const std::vector<std::string> &arguments : std::vector<std::vector<std::string>>{
             {"--set", "1.begin=YY", "--kind", "1", "-"},
             {"--set", "1.begin=YY", "--list"},
             {"--configure", "--set", "1.end=a\nb"},
             {"--configure", "--set", "2.begin=(", "--set", "2.end=\n"},
         }) {
        const ProgramResult result = Edit(arguments, "a\n");
        EXPECT_EQ(result.exitStatus, 2) << arguments[1];
        EXPECT_EQ(result.out, "") << arguments[1];
        EXPECT_EQ(ReadBytes(registry()), before) << arguments[1];
    }
}

// A marker that came into the settings file with a line break in it is
// said, and no text is changed.
TEST_F(Settings, MarkerWithALineBreakReadFromTheSettingsChangesNothing) {
    Set({"1.begin=;", "1.end=x"});
    std::string hive = ReadBytes(registry());
    const std::string stored = "\"EndRemKind1\"=\"x\"";
    // Without this stop, a missing value would give replace a position of npos, which throws.
    ASSERT_NE(hive.find(stored), std::string::npos) << hive;
    // The hex form gives the string as bytes, so 0a puts a line feed between two letters, and 00
    // ends the value.
    hive.replace(hive.find(stored), stored.size(), "\"EndRemKind1\"=hex(1):61,0a,62,00");
    const std::string file = folder.Write("hive.reg", hive);
    const std::string text = folder.Write("text.c", "a\nb\n");
    for (const std::vector<std::string> &arguments : std::vector<std::vector<std::string>>{
             {"--kind", "1", text},
             {"--kind", "1", "-i", text},
             {"--kind", "1", "--lines", "9", text}}) {
        const ProgramResult result = Edit(arguments, {}, {{"QUILLET_REGISTRY", file}});
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("item 1: a marker in the settings holds a line break"),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(ReadBytes(text), "a\nb\n");
    }
    // Another item still works.
    const ProgramResult other = Edit({"--kind", "3", text}, {}, {{"QUILLET_REGISTRY", file}});
    // The refusal belongs to the item in use: kind 3 reads the same file and still works with its
    // default "#".
    EXPECT_EQ(other.exitStatus, 0) << other.err;
    EXPECT_EQ(other.out, "#a\n#b\n");
}

// A settings file that cannot be read is warned of once, however many
// ranges and files the run walks.
TEST_F(Settings, UnreadableSettingsAreSaidOncePerRun) {
    const std::string hive = folder.Write("hive.reg", "not a registry file");
    const std::string one = folder.Write("one.c", "b\nc\nb\n");
    const std::string two = folder.Write("two.c", "b\n");
    // The pattern picks two separate lines of one.c and one of two.c, so the markers are needed
    // three times in two files, each a chance to repeat the warning.
    const ProgramResult result = Edit({"--kind", "2", "--lines", "/b/", "-s", one, two}, {},
                                      {{"QUILLET_REGISTRY", hive}});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, "/*b*/\nc\n/*b*/\n/*b*/\n");
    const size_t first = result.err.find("using the built-in markers");
    ASSERT_NE(first, std::string::npos) << result.err;
    // The first line break is also the last byte, so the error stream holds exactly one line.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
}

TEST_F(Settings, StoredUnderTheEditorsOwnPluginKey) {
    Set({"1.begin=;"});
    EXPECT_NE(
        ReadBytes(registry()).find("HKEY_CURRENT_USER\\Software\\quillet-edit\\Plugins\\Quillet"),
        std::string::npos);
}

TEST_F(Settings, EachSettingsFileIsItsOwn) {
    Set({"1.begin=!"});
    // Nothing has written other.reg, so this list must show the default "//" and not the "!"
    // stored in the fixture's own file.
    const ProgramResult elsewhere =
        Edit({"--list"}, {}, {{"QUILLET_REGISTRY", (folder.path() / "other.reg").string()}});
    // Ten characters are just the first item up to the blank after its dots.
    EXPECT_EQ(elsewhere.out.substr(0, 10), "1. // ... ");
}

TEST_F(QuilletEdit, VersionAndHelp) {
    const ProgramResult version = Edit({"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.out, "quillet-edit " QUILLET_VERSION "\n");
    const ProgramResult help = Edit({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    // Only the option names are looked for, so the wording of the help can change freely.
    for (const char *option : {"--kind", "--lines", "--stream", "--column", "-i", "--list",
                               "--configure", "--set", "--plugin", "--version"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
}

}  // namespace
