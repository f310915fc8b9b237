// Where the hive file lives, and the folders and modes a first save makes.
#include <sys/stat.h>

#include <optional>
#include <string>

#include "platform/registry/registry_host.h"
#include "tests/settings/standin_fixture.h"

namespace standin_test {
namespace {

class StandinLocationTest : public StandinTest {};

// A result of 0 means there is no usable place; it becomes nullopt so that it can't be confused
// with an empty path.
std::optional<std::string> Located() {
    char path[kQuilletRegistryPathSize];
    if (QuilletRegistryLocation(path, sizeof path) == 0) return std::nullopt;
    return std::string(path);
}

// Keeps the process's umask at a usual value for one test.
struct UsualUmask {
    // umask sets the new mask and returns the old one, so this one call does both the change and
    // the saving.
    mode_t saved = umask(022);
    ~UsualUmask() { umask(saved); }
};

// QUILLET_REGISTRY comes first, then XDG_CONFIG_HOME, then HOME. A variable set to an empty string
// counts as unset.
TEST_F(StandinLocationTest, TheFirstSetVariableNamesThePlace) {
    // As many characters as the buffer has bytes, which leaves no room for the closing NUL.
    const std::string tooLong(kQuilletRegistryPathSize, 'x');
    // A relative path is taken as it is from QUILLET_REGISTRY, but a relative XDG_CONFIG_HOME is
    // passed over in favour of HOME. In the last case the path is too long, and the result is no
    // place at all rather than a fall back to /x.
    const struct {
        const char *registry, *config, *home;
        std::optional<std::string> path;
    } cases[] = {
        {"/r/hive.reg", "/x", "/h", "/r/hive.reg"},
        {"relative.reg", nullptr, nullptr, "relative.reg"},
        {"", "/x", "/h", "/x/quillet/registry.reg"},
        {nullptr, "/x", "/h", "/x/quillet/registry.reg"},
        {nullptr, "", "/h", "/h/.config/quillet/registry.reg"},
        {nullptr, "config", "/h", "/h/.config/quillet/registry.reg"},  // relative: ignored
        {nullptr, "./x", nullptr, std::nullopt},
        {nullptr, nullptr, "/h", "/h/.config/quillet/registry.reg"},
        {nullptr, nullptr, "", std::nullopt},
        {nullptr, nullptr, nullptr, std::nullopt},
        {tooLong.c_str(), "/x", "/h", std::nullopt},
    };
    for (const auto &c : cases) {
        // All three are set or unset in each round, so neither the fixture's hive path nor the
        // caller's environment can affect a case.
        ScopedVariable registry("QUILLET_REGISTRY", c.registry);
        ScopedVariable config("XDG_CONFIG_HOME", c.config);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(Located(), c.path) << (c.registry ? c.registry : "-") << " "
                                     << (c.config ? c.config : "-") << " "
                                     << (c.home ? c.home : "-");
    }
}

TEST_F(StandinLocationTest, AFirstSaveMakesPrivateFoldersAndFiles) {
    // Under mask 022 a folder made with mode 0777 would come out as 0755, so finding 0700 below
    // shows that the private mode was asked for.
    UsualUmask usual;
    const std::string home = folder_ + "/home";
    ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
    // None of these folders exists yet, so the save has to make four levels, down to quillet.
    const std::string config = folder_ + "/deep/er/config";
    const struct {
        const char *variable;
        std::string value;
        std::string hive;
        std::vector<std::string> madeFolders;
    } cases[] = {
        {"HOME", home, home + "/.config/quillet/registry.reg",
         {home + "/.config", home + "/.config/quillet"}},
        {"XDG_CONFIG_HOME", config, config + "/quillet/registry.reg",
         {folder_ + "/deep", folder_ + "/deep/er", config, config + "/quillet"}},
    };
    for (const auto &c : cases) {
        // The fixture has set this variable, and it would win over the one under test.
        ScopedVariable registry("QUILLET_REGISTRY", nullptr);
        ScopedVariable place(c.variable, c.value.c_str());
        ASSERT_EQ(Store("Software\\Quillet", "BegRemKind1", REG_SZ, TextBytes("//")),
                  ERROR_SUCCESS);
        for (const std::string &made : c.madeFolders) EXPECT_EQ(ModeOf(made), 0700u) << made;
        EXPECT_EQ(ModeOf(c.hive), 0600u);
        // The lock file stays next to the hive after the save, and is just as private.
        EXPECT_EQ(ModeOf(c.hive + ".lock"), 0600u);
        EXPECT_NE(ReadFile(c.hive).find("\"BegRemKind1\"=\"//\""), std::string::npos);
    }
    EXPECT_EQ(ModeOf(home), 0755u);  // folders that were there are left alone
}

TEST_F(StandinLocationTest, ASavedHiveKeepsTheModeItHad) {
    SetHiveText("REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n");
    // 0640 differs from the 0600 that a new hive gets, so a save that replaced the file without
    // carrying the mode over would be noticed.
    ASSERT_EQ(chmod(hive_.c_str(), 0640), 0);
    ASSERT_EQ(Store("K", "V", REG_SZ, TextBytes("x")), ERROR_SUCCESS);
    EXPECT_EQ(ModeOf(hive_), 0640u);
}

// Having no place looks like an empty registry to readers: ERROR_FILE_NOT_FOUND, not the
// ERROR_BADDB of a broken hive. Writers must fail, so that a setting isn't lost silently.
TEST_F(StandinLocationTest, WithNoPlaceReadsFindNothingAndWritesFail) {
    ScopedVariable registry("QUILLET_REGISTRY", nullptr);
    ScopedVariable config("XDG_CONFIG_HOME", nullptr);
    ScopedVariable home("HOME", nullptr);
    OpenKey key;
    EXPECT_EQ(Open(HKEY_CURRENT_USER, "Software\\Quillet", &key.key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Query(HKEY_CURRENT_USER, "V").status, ERROR_FILE_NOT_FOUND);
    EXPECT_NE(Create(HKEY_CURRENT_USER, "Software\\Quillet", &key.key), ERROR_SUCCESS);
    // A failed create must leave the handle null, or OpenKey would close something that was never
    // opened.
    EXPECT_EQ(key.key, nullptr);
    EXPECT_NE(SetText(HKEY_CURRENT_USER, "V", "x"), ERROR_SUCCESS);
}

}  // namespace
}  // namespace standin_test
