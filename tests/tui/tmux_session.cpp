/*
 * Runs a shell command in a detached tmux session and drives it through separate tmux client runs,
 * each naming the object's own socket so that it reaches that server alone. Sending keys does not
 * wait for the program to act on them, so a caller polls with WaitFor before relying on the
 * result. A failed tmux command throws, while a text that does not show up in time is recorded as
 * a test failure. The server lives until the destructor kills it or its session ends.
 */
#include "tests/tui/tmux_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

#include "tests/cli/program_run.h"

namespace quillet::testing {
namespace {

// The process id keeps test programs running side by side apart, the counter the sessions within
// one: process 4321 gets quillet-tui-4321-1, then quillet-tui-4321-2.
std::string UniqueSocketName() {
    static int sessions = 0;
    return "quillet-tui-" + std::to_string(getpid()) + "-" + std::to_string(++sessions);
}

}  // namespace

bool TmuxSession::Available() { return RunProgram({"tmux", "-V"}).exitStatus == 0; }

TmuxSession::TmuxSession(const std::string &shellCommand, int width, int height)
    : socket_(UniqueSocketName()) {
    const ProgramResult started =
        RunProgram({"tmux", "-L", socket_, "-f", "/dev/null", "new-session", "-d", "-s", "edit",
                    "-x", std::to_string(width), "-y", std::to_string(height), shellCommand});
    if (started.exitStatus != 0) throw std::runtime_error("tmux did not start: " + started.err);
}

// The result is ignored, since the server may already be gone with its session.
TmuxSession::~TmuxSession() { RunProgram({"tmux", "-L", socket_, "kill-server"}); }

std::string TmuxSession::Tmux(const std::vector<std::string> &arguments) const {
    std::vector<std::string> command{"tmux", "-L", socket_};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const ProgramResult result = RunProgram(command);
    // The error names the tmux subcommand, so arguments must hold at least one entry.
    if (result.exitStatus != 0)
        throw std::runtime_error("tmux " + arguments[0] + ": " + result.err);
    return result.out;
}

void TmuxSession::Keys(const std::vector<std::string> &keys) const {
    std::vector<std::string> arguments{"send-keys", "-t", "edit"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    Tmux(arguments);
}

// With -l tmux looks up no key names: "Enter" is typed as five letters.
void TmuxSession::Type(const std::string &text) const {
    Tmux({"send-keys", "-t", "edit", "-l", text});
}

void TmuxSession::Paste(const std::string &text) const {
    // Through standard input: a command line would be too short for a long text.
    const ProgramResult loaded =
        RunProgram({"tmux", "-L", socket_, "load-buffer", "-b", "pasted", "-"}, text);
    if (loaded.exitStatus != 0) throw std::runtime_error("tmux load-buffer: " + loaded.err);
    Tmux({"paste-buffer", "-p", "-d", "-b", "pasted", "-t", "edit"});
}

void TmuxSession::Resize(int width, int height) const {
    Tmux(
        {"resize-window", "-t", "edit", "-x", std::to_string(width), "-y", std::to_string(height)});
}

std::string TmuxSession::PaneValue(const std::string &format) const {
    // The newline ending tmux's output is stripped, so the value can be compared or put into a
    // path.
    std::string value = Tmux({"display-message", "-p", "-t", "edit", format});
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

std::string TmuxSession::Screen() const { return Tmux({"capture-pane", "-p", "-t", "edit"}); }

std::string TmuxSession::ScreenWithAttributes() const {
    return Tmux({"capture-pane", "-p", "-e", "-t", "edit"});
}

std::string TmuxSession::WaitFor(const std::string &text, bool present,
                                 std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string screen;
    for (;;) {
        screen = Screen();
        if ((screen.find(text) != std::string::npos) == present) return screen;
        // Checked only after a look at the screen, so even a zero timeout reads it once.
        if (std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "timed out waiting for \"" << text << "\" to " << (present ? "appear" : "go")
                  << "; the screen:\n"
                  << screen;
    return screen;
}

}  // namespace quillet::testing
