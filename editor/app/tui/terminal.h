#pragma once
// The terminal in full-screen mode for as long as the session lives. Keys
// come raw (Ctrl+Z, Ctrl+S, Ctrl+C reach the editor), Esc is taken after a
// short wait, and a crash or a fatal signal restores the terminal before the
// process ends as the signal would end it.
struct screen;

namespace quillet::app::tui {

class TerminalSession {
public:
    TerminalSession();
    ~TerminalSession();
    TerminalSession(const TerminalSession &) = delete;
    TerminalSession &operator=(const TerminalSession &) = delete;

private:
    struct screen *screen_;
};

}  // namespace quillet::app::tui
