#pragma once
// quillet-edit open on a copy of the bundled sample in a 100 x 30 terminal,
// with settings of the test's own. When the editor ends, the pane says how
// and shows the terminal's settings (stty -a).
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "tests/cli/program_run.h"
#include "tests/cli/scratch_folder.h"
#include "tests/tui/tmux_session.h"

namespace quillet::testing {

// The screen's rows run together, so that a long path is found whole.
inline std::string Joined(std::string screen) {
    std::erase(screen, '\n');
    return screen;
}

class TerminalEditor : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
        file = folder.Write("sample.c", ReadBytes(QUILLET_SAMPLE_PATH));
    }

    // Starts the editor with these arguments (the file by default); or
    // `program` loading `plugin` (by default the one beside it).
    void Open(const std::string &arguments = {}, const std::string &program = QUILLET_EDIT_PATH,
              const std::string &plugin = {}) {
        const std::string command =
            "env QUILLET_REGISTRY='" + registry() + "' QUILLET_PLUGIN='" + plugin +
            "' LANG=C.UTF-8 '" + program + "' " +
            (arguments.empty() ? "'" + file + "'" : arguments) +
            "; echo \"quillet-edit exited with $?\"; stty -a; echo \"end of settings\"; sleep 600";
        terminal.emplace(command, 100, 30);
    }
    void OpenSample() {
        Open();
        terminal->WaitFor("F11 Plug-in");
    }

    // F11 and the one plug-in command: the plug-in's own menu of kinds.
    std::string OpenKindMenu() const {
        terminal->Keys({"F11"});
        terminal->WaitFor("Plug-in commands");
        terminal->Keys({"Enter"});
        return terminal->WaitFor("<!-- ... -->");
    }

    // Sends `signal` to the editor (the child of the pane's shell).
    void SendSignal(int signal) const {
        const std::string shell = terminal->PaneValue("#{pane_pid}");
        const std::string children = ReadBytes("/proc/" + shell + "/task/" + shell + "/children");
        ASSERT_FALSE(children.empty()) << "the editor is not running";
        ASSERT_EQ(kill(std::stoi(children), signal), 0);
    }

    std::string registry() const { return (folder.path() / "registry.reg").string(); }
    // The plug-in's menu as quillet-edit --list prints it with these settings.
    std::string ListedKinds() const {
        return RunProgram({QUILLET_EDIT_PATH, "--list"}, {},
                          {{"QUILLET_REGISTRY", registry()}, {"QUILLET_PLUGIN", ""}})
            .out;
    }
    // The dialog is gone from the screen a moment before the plug-in has
    // stored what it took: polls until the listing is `expected` (or 15 s
    // have passed) and gives the listing seen last.
    std::string ListedKindsOnceThey(const std::string &expected) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        std::string listed = ListedKinds();
        while (listed != expected && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            listed = ListedKinds();
        }
        return listed;
    }

    ScratchFolder folder;
    std::string file;
    std::optional<TmuxSession> terminal;
};

}  // namespace quillet::testing
