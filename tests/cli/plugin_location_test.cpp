// Where quillet-edit finds its plug-in when neither --plugin nor
// $QUILLET_PLUGIN names one: a copy of the built program in folder layouts
// of each case's own (a build tree, an installed tree, a symlink to one).
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/cli/quillet_edit_fixture.h"

namespace {

using namespace quillet::testing;
namespace fs = std::filesystem;

// A kind without an end marker keeps the space after the dots, so the trailing blanks in this text
// are part of the expected output.
const char kMenu[] = "1. // ... \n2. /* ... */\n3. # ... \n4. <!-- ... -->\n";
// kCases copies this path while it is initialised, so it must stay defined above that table.
const fs::path kInstalledPlugin = fs::path("bin") / QUILLET_PLUGIN_FROM_BINDIR / "quillet.so";

enum class Module { Full, Partial };

struct Placed {
    fs::path where;  // relative to the case's folder
    Module module;
};

// A row with lists true expects status 0 and the menu; otherwise it expects status 2, nothing on
// standard output and each of mentions in the error.
struct Case {
    const char *name;
    std::vector<Placed> plugins;
    std::vector<std::string> arguments;  // {partial} stands for the partial module
    std::map<std::string, std::string> environment;
    bool lists;                         // else fails, mentioning:
    std::vector<std::string> mentions;  // {folder} stands for the case's folder
    bool throughSymlink = false;
};

// The module placed tells which copy was loaded, since the partial one fails over GetPluginInfo.
// In BuildTreeBesideComesFirst the installed copy is the partial one, so a printed menu proves
// that bin/quillet.so was taken; in the two override rows the installed copy is the full one, so
// the error proves that the named module was taken instead.
const Case kCases[] = {
    {"InstalledTree", {{kInstalledPlugin, Module::Full}}, {"--list"}, {}, true, {}},
    {"InstalledTreeThroughASymlink", {{kInstalledPlugin, Module::Full}}, {"--list"}, {}, true, {},
     true},
    {"BuildTreeBesideComesFirst",
     {{"bin/quillet.so", Module::Full}, {kInstalledPlugin, Module::Partial}},
     {"--list"}, {}, true, {}},
    {"NoPluginNamesBothPlaces", {}, {"--list"}, {}, false,
     {"{folder}/bin/quillet.so", "{folder}/" + kInstalledPlugin.lexically_normal().string(),
      "--plugin"}},
    {"OptionOverridesInstalled", {{kInstalledPlugin, Module::Full}},
     {"--plugin", "{partial}", "--list"}, {}, false, {"no entry point GetPluginInfo"}},
    {"EnvironmentOverridesInstalled", {{kInstalledPlugin, Module::Full}}, {"--list"},
     {{"QUILLET_PLUGIN", PARTIAL_PLUGIN_PATH}}, false, {"no entry point GetPluginInfo"}},
};

void PrintTo(const Case &c, std::ostream *out) { *out << c.name; }

// The search starts again from the beginning after each replacement, so to must not contain from.
std::string Substitute(std::string text, const std::string &from, const std::string &to) {
    for (size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), to);
    return text;
}

class PluginLocation : public QuilletEdit, public ::testing::WithParamInterface<Case> {};

TEST_P(PluginLocation, FoundRelativeToTheProgram) {
    const Case &c = GetParam();
    // The temporary folder may itself be reached through a symlink; the expected messages are
    // built from the resolved path.
    const fs::path root = fs::canonical(folder.path());
    fs::create_directories(root / "bin");
    // A copy is run because the program at QUILLET_EDIT_PATH has its own surroundings, not the
    // layout made here.
    fs::copy_file(QUILLET_EDIT_PATH, root / "bin/quillet-edit");
    for (const Placed &plugin : c.plugins) {
        fs::create_directories((root / plugin.where).parent_path());
        fs::copy_file(plugin.module == Module::Full ? PLUGIN_PATH : PARTIAL_PLUGIN_PATH,
                      root / plugin.where);
    }
    fs::path program = root / "bin/quillet-edit";
    if (c.throughSymlink) {
        fs::create_directories(root / "elsewhere");
        fs::create_symlink(program, root / "elsewhere/quillet-edit");
        program = root / "elsewhere/quillet-edit";
    }

    std::vector<std::string> command{program.string()};
    for (const std::string &argument : c.arguments) {
        command.push_back(Substitute(argument, "{partial}", PARTIAL_PLUGIN_PATH));
    }
    std::map<std::string, std::string> environment = c.environment;
    environment.try_emplace("QUILLET_REGISTRY", registry());
    // try_emplace keeps a QUILLET_PLUGIN that the row sets, and otherwise overrides one inherited
    // from the test's own environment.
    environment.try_emplace("QUILLET_PLUGIN", "");
    const ProgramResult result = RunProgram(command, {}, environment);

    if (c.lists) {
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(result.out, kMenu);
        return;
    }
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.out, "");
    for (const std::string &mention : c.mentions) {
        EXPECT_NE(result.err.find(Substitute(mention, "{folder}", root.string())),
                  std::string::npos)
            << mention << " in " << result.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PluginLocation, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
