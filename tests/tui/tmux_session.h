#pragma once
// A program running in a real terminal: a detached tmux session on a
// private server, driven with send-keys and read with capture-pane.
#include <chrono>
#include <string>
#include <vector>

namespace quillet::testing {

class TmuxSession {
public:
    // Runs `shellCommand` in a session `width` x `height` cells big.
    TmuxSession(const std::string &shellCommand, int width, int height);
    ~TmuxSession();
    TmuxSession(const TmuxSession &) = delete;
    TmuxSession &operator=(const TmuxSession &) = delete;

    static bool Available();

    // Keys by tmux's names ("S-Down", "F11", "M-o", "Enter", "C-z").
    void Keys(const std::vector<std::string> &keys) const;
    // Text typed as it is.
    void Type(const std::string &text) const;
    // Text pasted as a terminal pastes it: bracketed when the program asked
    // for that, line feeds sent as carriage returns.
    void Paste(const std::string &text) const;
    void Resize(int width, int height) const;
    // A value of the pane, by its tmux format ("#{alternate_on}").
    std::string PaneValue(const std::string &format) const;

    std::string Screen() const;
    // The screen with its attributes as escape sequences (SGR).
    std::string ScreenWithAttributes() const;
    // Polls the screen until it holds `text` (or, with present false, no
    // longer does); gives the screen seen last. Fails the test on a timeout.
    std::string WaitFor(const std::string &text, bool present = true,
                        std::chrono::milliseconds timeout = std::chrono::seconds(15)) const;

private:
    std::string Tmux(const std::vector<std::string> &arguments) const;

    std::string socket_;
};

}  // namespace quillet::testing
