#pragma once
// quillet-edit open on a copy of the bundled sample in a 100 x 30 terminal,
// with settings of the test's own. When the editor ends, the pane says how
// and shows the terminal's settings (stty -a).
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/cli/program_run.h"
#include "tests/cli/scratch_folder.h"
#include "tests/tui/tmux_session.h"

namespace quillet::testing {

// The screen's rows run together, so that a long path is found whole.
inline std::string Joined(std::string screen) {
    std::erase(screen, '\n');
    return screen;
}
// The status line: the screen's first row.
inline std::string StatusLine(const std::string &screen) {
    return screen.substr(0, screen.find('\n'));
}

class TerminalEditor : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
        file = folder.Write("sample.c", ReadBytes(QUILLET_SAMPLE_PATH));
    }
    // Ending the session hangs up the editor, which then keeps unsaved text
    // in NAME.save beside the file: the folder goes only once it has ended.
    void TearDown() override {
        if (!terminal) return;
        const std::string editor = EditorProcess();
        terminal.reset();
        if (editor.empty()) return;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::string stat = ProcFile(editor + "/stat");
            const size_t state = stat.rfind(") ");
            if (state == std::string::npos || stat.compare(state + 2, 1, "Z") == 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ADD_FAILURE() << "the editor (process " << editor << ") outlived its terminal by 10 s";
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

    // F7, then `keysFirst` and `typed` in the search dialog, then Enter.
    void Search(const std::string &typed, const std::vector<std::string> &keysFirst = {}) const {
        terminal->Keys({"F7"});
        terminal->WaitFor("Reverse search");
        if (!keysFirst.empty()) terminal->Keys(keysFirst);
        if (!typed.empty()) terminal->Type(typed);
        terminal->Keys({"Enter"});
    }

    // F11 and the one plug-in command: the plug-in's own menu of kinds.
    std::string OpenKindMenu() const {
        terminal->Keys({"F11"});
        terminal->WaitFor("Plug-in commands");
        terminal->Keys({"Enter"});
        return terminal->WaitFor("<!-- ... -->");
    }

    // The process id of the editor (the child of the pane's shell), or
    // nothing once the shell has none.
    std::string EditorProcess() const {
        std::string shell;
        try {
            shell = terminal->PaneValue("#{pane_pid}");
        } catch (const std::runtime_error &) {
            return {};  // the session has ended
        }
        const std::string children = ProcFile(shell + "/task/" + shell + "/children");
        return children.substr(0, children.find(' '));
    }
    // A file under /proc, or nothing once the process is gone.
    static std::string ProcFile(const std::string &name) {
        std::ifstream in("/proc/" + name);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Sends `signal` to the editor.
    void SendSignal(int signal) const {
        const std::string editor = EditorProcess();
        ASSERT_FALSE(editor.empty()) << "the editor is not running";
        ASSERT_EQ(kill(std::stoi(editor), signal), 0);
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
