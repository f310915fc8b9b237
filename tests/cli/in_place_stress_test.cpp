// -i under pressure: several edits of one file at once, kills at any moment,
// and input larger than the editor holds.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/quillet_edit_fixture.h"

extern char **environ;

namespace {

using namespace quillet::testing;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string NumberedLines(size_t bytes) {
    std::string text;
    for (int i = 0; text.size() < bytes; ++i) text += "line " + std::to_string(i) + " of the text\n";
    return text;
}

// The names in the folder other than the hive file.
std::vector<std::string> FolderEntries(const fs::path &folder) {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "registry.reg") names.push_back(name);
    }
    return names;
}

long PeakChildKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

// Each waits its turn, however many they are, and none blames other programs.
TEST_F(QuilletEdit, ConcurrentEditsOfOneFileAllSurvive) {
    const struct {
        int editors;
        size_t bytes;
    } kRuns[] = {{8, 5 << 20}, {32, 100}};
    for (const auto &run : kRuns) {
        SCOPED_TRACE(run.editors);
        const std::string text = NumberedLines(run.bytes);
        const std::string file = folder.Write("shared.txt", text);
        std::vector<std::future<ProgramResult>> editors;
        for (int i = 0; i < run.editors; ++i) {
            editors.push_back(std::async(std::launch::async, [&] {
                return Edit({"--kind", "1", "--lines", "1", "-i", file});
            }));
        }
        for (auto &editor : editors) {
            const ProgramResult result = editor.get();
            EXPECT_EQ(result.exitStatus, 0) << result.err;
        }
        EXPECT_TRUE(ReadBytes(file) == std::string(2 * static_cast<size_t>(run.editors), '/') + text);
        EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{"shared.txt"});
    }
}

pid_t StartEdit(const std::vector<std::string> &arguments, const std::string &registry) {
    std::vector<std::string> texts{QUILLET_EDIT_PATH};
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables{"QUILLET_REGISTRY=" + registry, "QUILLET_PLUGIN="};
    for (char **entry = environ; *entry != nullptr; ++entry) variables.emplace_back(*entry);
    std::vector<char *> envp;
    for (std::string &variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// Killed at moments spread over a whole edit: the file holds the old text or
// the new, and no partial temporary file is left beside it.
TEST_F(QuilletEdit, KillsDuringAnEditLeaveOldOrNewTextAndNoPartialFile) {
    const std::string text = NumberedLines(20 << 20);
    const std::string file = folder.Write("big.txt", text);
    const std::vector<std::string> arguments{"--kind", "1", "-i", file};
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(Edit(arguments).exitStatus, 0);
    const auto oneEdit = std::chrono::steady_clock::now() - started;
    const std::string edited = ReadBytes(file);
    folder.Write("big.txt", text);

    std::mt19937 random(11);
    constexpr int kRounds = 30;
    int completeLeftovers = 0;
    for (int round = 0; round < kRounds; ++round) {
        const auto delay = oneEdit * std::uniform_real_distribution<double>(0.05, 1.1)(random);
        const pid_t child = StartEdit(arguments, registry());
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(delay);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        const std::string now = ReadBytes(file);
        ASSERT_TRUE(now == text || now == edited) << "round " << round;
        for (const std::string &name : FolderEntries(folder.path())) {
            if (name == "big.txt") continue;
            // Only a finished file can be left, in the step after naming it.
            EXPECT_EQ(fs::file_size(folder.path() / name), edited.size()) << name;
            ++completeLeftovers;
        }
        folder.Write("big.txt", text);
    }
    ASSERT_EQ(Edit(arguments).exitStatus, 0);
    EXPECT_EQ(FolderEntries(folder.path()), std::vector<std::string>{"big.txt"});
    RecordProperty("complete_leftovers", completeLeftovers);
}

// A sparse file of one line longer than a line's positions count is
// refused once the line passes the limit, with little memory and the file
// left as it was.
TEST_F(QuilletEdit, ALineLongerThanPositionsCountIsRefused) {
    const std::string file = folder.Write("huge", "");
    fs::resize_file(file, size_t{3} << 30);
    for (const bool inPlace : {false, true}) {
        std::vector<std::string> arguments{"--kind", "1", file};
        if (inPlace) arguments.insert(arguments.begin(), "-i");
        const ProgramResult result = Edit(arguments);
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_NE(result.err.find(file + ": line 1 is longer than 2147483647 bytes"),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    }
    EXPECT_EQ(fs::file_size(file), size_t{3} << 30);
    EXPECT_LT(PeakChildKilobytes(), 512 * 1024);
}

// An endless line is refused once it passes the limit, not read on until
// the disk or memory runs out.
TEST_F(QuilletEdit, AnEndlessLineIsRefusedOnceItPassesTheLimit) {
    const ProgramResult result = Edit({"--kind", "1", "/dev/zero"});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_NE(result.err.find("/dev/zero: line 1 is longer than 2147483647 bytes"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("bad_alloc"), std::string::npos) << result.err;
    // Kept in a temporary file, not in memory.
    EXPECT_LT(PeakChildKilobytes(), 512 * 1024);
}

}  // namespace
