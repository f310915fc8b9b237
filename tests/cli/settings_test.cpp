// The plug-in's settings through quillet-edit: --list shows the menu the
// plug-in builds, --configure --set answers its dialog, --kind then uses
// what was stored.
#include <string>

#include "tests/cli/quillet_edit_fixture.h"

namespace {

using namespace quillet::testing;

class Settings : public QuilletEdit {
protected:
    std::string List() const {
        const ProgramResult result = Edit({"--list"});
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        return result.out;
    }
    void Set(const std::vector<std::string> &settings) const {
        std::vector<std::string> arguments{"--configure"};
        for (const std::string &setting : settings) {
            arguments.push_back("--set");
            arguments.push_back(setting);
        }
        const ProgramResult result = Edit(arguments);
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(result.out + result.err, "");
    }
    ProgramResult Comment(const std::string &kind, const std::string &text) const {
        return Edit({"--kind", kind, "-"}, text);
    }
};

TEST_F(Settings, ListShowsTheDefaultKinds) {
    EXPECT_EQ(List(), "1. // ... \n2. /* ... */\n3. # ... \n4. <!-- ... -->\n");
}

TEST_F(Settings, SetMarkersShowInTheListAndTheComments) {
    Set({"1.begin=--", "1.end=++"});
    EXPECT_EQ(List(), "1. -- ... ++\n2. /* ... */\n3. # ... \n4. <!-- ... -->\n");
    EXPECT_EQ(Comment("1", "a\nb\n").out, "--a\nb++\n");
}

TEST_F(Settings, FieldsNotSetKeepWhatTheDialogShowed) {
    Set({"2.end=*)"});
    Set({"2.begin=(*"});
    EXPECT_EQ(List(), "1. // ... \n2. (* ... *)\n3. # ... \n4. <!-- ... -->\n");
}

TEST_F(Settings, EmptyEndMakesALineKind) {
    Set({"4.end="});
    EXPECT_EQ(Comment("4", "a\nb\n").out, "<!--a\n<!--b\n");
}

TEST_F(Settings, EmptyBeginLeavesAnEmptyItemThatChangesNothing) {
    Set({"3.begin="});
    EXPECT_EQ(List(), "1. // ... \n2. /* ... */\n3.\n4. <!-- ... -->\n");
    const ProgramResult result = Comment("3", "a\nb\n");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, "a\nb\n");
    EXPECT_NE(result.err.find("item 3 has no markers"), std::string::npos) << result.err;
}

TEST_F(Settings, SetAndListInOneRun) {
    const ProgramResult result = Edit({"--set", "1.begin=%", "--list"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out, "1. % ... \n2. /* ... */\n3. # ... \n4. <!-- ... -->\n");
}

TEST_F(Settings, StoredUnderTheEditorsOwnPluginKey) {
    Set({"1.begin=;"});
    EXPECT_NE(
        ReadBytes(registry()).find("HKEY_CURRENT_USER\\Software\\quillet-edit\\Plugins\\Quillet"),
        std::string::npos);
}

TEST_F(Settings, EachSettingsFileIsItsOwn) {
    Set({"1.begin=!"});
    const ProgramResult elsewhere =
        Edit({"--list"}, {}, {{"QUILLET_REGISTRY", (folder.path() / "other.reg").string()}});
    EXPECT_EQ(elsewhere.out.substr(0, 10), "1. // ... ");
}

TEST_F(QuilletEdit, VersionAndHelp) {
    const ProgramResult version = Edit({"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.out, "quillet-edit " QUILLET_VERSION "\n");
    const ProgramResult help = Edit({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    for (const char *option : {"--kind", "--lines", "--stream", "--column", "-i", "--list",
                               "--configure", "--set", "--plugin", "--version"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
}

}  // namespace
