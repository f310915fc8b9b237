// What quillet-edit says and does when the settings cannot be read or saved,
// and saves that race: kills during --configure, and several --configure at
// once.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/quillet_edit_fixture.h"

namespace {

using namespace quillet::testing;
using namespace std::chrono_literals;

constexpr int kFields = 8;  // begin and end of four kinds
const char kDefaultList[] = "1. // ... \n2. /* ... */\n3. # ... \n4. <!-- ... -->\n";

std::string FieldName(int field) {
    return std::to_string(field / 2 + 1) + (field % 2 == 0 ? ".begin" : ".end");
}

class SettingsSaving : public QuilletEdit {
protected:
    std::vector<std::string> Configure(const std::array<std::string, kFields> &markers) const {
        std::vector<std::string> arguments{QUILLET_EDIT_PATH, "--configure"};
        for (int field = 0; field < kFields; ++field) {
            arguments.push_back("--set");
            arguments.push_back(FieldName(field) + "=" + markers[field]);
        }
        return arguments;
    }
    ProgramResult Run(const std::vector<std::string> &command) const {
        return RunProgram(command, {}, {{"QUILLET_REGISTRY", registry()}, {"QUILLET_PLUGIN", ""}});
    }
    // The eight markers as --list shows them, one string per item.
    std::string Listed() const { return Edit({"--list"}).out; }
};

std::array<std::string, kFields> Markers(const std::string &prefix) {
    std::array<std::string, kFields> markers;
    for (int field = 0; field < kFields; ++field) markers[field] = prefix + std::to_string(field);
    return markers;
}

std::string ListOf(const std::array<std::string, kFields> &m) {
    std::string list;
    for (int kind = 0; kind < 4; ++kind)
        list += std::to_string(kind + 1) + ". " + m[2 * kind] + " ... " + m[2 * kind + 1] + "\n";
    return list;
}

size_t Lines(const std::string &text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

struct Unusable {
    const char *name;
    std::function<void(const std::string &hive)> arrange;
    const char *reason;  // words the message holds
};

const Unusable kUnusable[] = {
    {"unparsable", [](const std::string &hive) { std::ofstream(hive) << "REGEDIT9\n"; },
     "not a registry file"},
    {"a folder", [](const std::string &hive) { mkdir(hive.c_str(), 0700); },
     "not a regular file"},
};

TEST_F(SettingsSaving, ASaveThatCannotBeMadeIsOneLineNamingTheFileAndExitsNonZero) {
    for (const Unusable &c : kUnusable) {
        SCOPED_TRACE(c.name);
        const std::string hive = (folder.path() / c.name).string();
        c.arrange(hive);
        const ProgramResult result = RunProgram(Configure(Markers("x")), {},
                                                {{"QUILLET_REGISTRY", hive}, {"QUILLET_PLUGIN", ""}});
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(Lines(result.err), 1u) << result.err;
        EXPECT_EQ(result.err.rfind("quillet-edit: settings not saved to " + hive + ": ", 0), 0u)
            << result.err;
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
    }
    EXPECT_EQ(ReadBytes(folder.path() / "unparsable"), "REGEDIT9\n") << "never overwritten";
}

TEST_F(SettingsSaving, AnUnreadableHiveIsWarnedOfAndTheBuiltInMarkersUsed) {
    for (const Unusable &c : kUnusable) {
        const std::string hive = (folder.path() / c.name).string();
        c.arrange(hive);
        for (const auto &[arguments, output] :
             {std::pair{std::vector<std::string>{"--list"}, std::string(kDefaultList)},
              std::pair{std::vector<std::string>{"--kind", "1", "-"}, std::string("//a\n")}}) {
            SCOPED_TRACE(std::string(c.name) + " " + arguments[0]);
            const ProgramResult result = Edit(arguments, "a\n", {{"QUILLET_REGISTRY", hive}});
            EXPECT_EQ(result.exitStatus, 0);
            EXPECT_EQ(result.out, output);
            EXPECT_EQ(Lines(result.err), 1u) << result.err;
            EXPECT_NE(result.err.find("warning: cannot read the settings in " + hive),
                      std::string::npos)
                << result.err;
            EXPECT_NE(result.err.find("using the built-in markers"), std::string::npos)
                << result.err;
        }
    }
    EXPECT_EQ(ReadBytes(folder.path() / "unparsable"), "REGEDIT9\n");
}

TEST_F(SettingsSaving, AHeldLockFailsTheSaveInAboutThreeSecondsWithAClearMessage) {
    ASSERT_EQ(Run(Configure(Markers("old"))).exitStatus, 0);
    const int lock = open((registry() + ".lock").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    const auto start = std::chrono::steady_clock::now();
    const ProgramResult result = Run(Configure(Markers("new")));
    const auto took = std::chrono::steady_clock::now() - start;
    close(lock);
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.err.find("another process holds its lock"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(registry()), std::string::npos) << result.err;
    EXPECT_GE(took, 2500ms);
    EXPECT_LT(took, 8s);
    EXPECT_EQ(Listed(), ListOf(Markers("old")));
}

// Each run saves a set of its own; a kill at any moment leaves the set the
// last finished run saved, or the one being saved, never a mix.
TEST_F(SettingsSaving, AKillDuringConfigureLeavesAllOldMarkersOrAllNew) {
    // Kills are spread over the time one whole run takes in this build, so
    // that some land before the save and some after it.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Run(Configure(Markers("s0-"))).exitStatus, 0);
    const auto wholeRun = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    const auto spread = static_cast<unsigned>(std::max<long long>(wholeRun.count() * 6 / 5, 1000));
    std::string landed = ListOf(Markers("s0-"));
    std::mt19937 random(12);
    int newSeen = 0, oldSeen = 0;
    for (int trial = 1; trial <= 40; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const std::string next = ListOf(Markers("s" + std::to_string(trial) + "-"));
        const pid_t child = StartProgram(Configure(Markers("s" + std::to_string(trial) + "-")),
                                         {{"QUILLET_REGISTRY", registry()}, {"QUILLET_PLUGIN", ""}});
        std::this_thread::sleep_for(std::chrono::microseconds(random() % spread));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const std::string now = Listed();
        EXPECT_TRUE(now == landed || now == next) << now;
        if (now == next) {
            ++newSeen;
            landed = next;
        } else {
            ++oldSeen;
        }
    }
    EXPECT_GT(newSeen, 0) << "every kill came before the save";
    EXPECT_GT(oldSeen, 0) << "every kill came after the save";
}

// Eight runs at a time, each changing one marker of its own and leaving the
// others as the dialog showed them: every marker ends as its owner last set it.
// Whatever the file held before (the values, nothing, no file at all), a
// run writes only the field it changed.
TEST_F(SettingsSaving, ConfiguresAtOnceEachOwningAMarkerKeepEachOthersChanges) {
    constexpr int kSaves = 8;
    const struct {
        const char *name;
        const char *hive;  // null: no file
        bool valuesFirst;
    } kStarts[] = {
        {"AllValuesPresent", nullptr, true},
        {"NoFile", nullptr, false},
        {"EmptyFile", "", false},
        {"HeaderOnly", "REGEDIT4\n\n", false},
    };
    for (const auto &start : kStarts) {
        SCOPED_TRACE(start.name);
        std::remove(registry().c_str());
        if (start.hive != nullptr) std::ofstream(registry()) << start.hive;
        if (start.valuesFirst) {
            ASSERT_EQ(Run(Configure(Markers("start"))).exitStatus, 0);
        }
        std::vector<std::thread> owners;
        std::array<int, kFields> failures{};
        for (int field = 0; field < kFields; ++field) {
            owners.emplace_back([&, field] {
                for (int save = 0; save < kSaves; ++save) {
                    const std::string setting =
                        FieldName(field) + "=o" + std::to_string(field) + "s" + std::to_string(save);
                    if (Run({QUILLET_EDIT_PATH, "--configure", "--set", setting}).exitStatus != 0) ++failures[field];
                }
            });
        }
        for (std::thread &owner : owners) owner.join();
        std::array<std::string, kFields> expected;
        for (int field = 0; field < kFields; ++field) {
            EXPECT_EQ(failures[field], 0) << field;
            expected[field] = "o" + std::to_string(field) + "s" + std::to_string(kSaves - 1);
        }
        EXPECT_EQ(Listed(), ListOf(expected));
    }
}

// Two first-time saves in turn behind a held lock: the later one, which read
// the file before the earlier one saved, keeps the earlier one's change.
TEST_F(SettingsSaving, AFirstTimeSaveWaitingBehindAnotherKeepsItsChange) {
    const int lock = open((registry() + ".lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    std::thread first([&] { EXPECT_EQ(Run({QUILLET_EDIT_PATH, "--configure", "--set", "1.begin=AAA"}).exitStatus, 0); });
    std::this_thread::sleep_for(300ms);
    std::thread second([&] { EXPECT_EQ(Run({QUILLET_EDIT_PATH, "--configure", "--set", "2.begin=BBB"}).exitStatus, 0); });
    std::this_thread::sleep_for(700ms);
    close(lock);
    first.join();
    second.join();
    EXPECT_EQ(Listed(), "1. AAA ... \n2. BBB ... */\n3. # ... \n4. <!-- ... -->\n");
}

}  // namespace
