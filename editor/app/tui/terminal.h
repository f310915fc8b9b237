#pragma once
// The terminal in full-screen mode for as long as the session lives. Keys
// come raw (Ctrl+Z, Ctrl+S, Ctrl+C reach the editor), Esc is taken after a
// short wait, and pastes come bracketed.
//
// Signals: the handlers of HUP, TERM, INT and QUIT only note the signal;
// the key loop acts on it (ActOnEndingSignal): the work set with
// OnEndingSignal runs (it keeps the unsaved text), the terminal is
// restored, the work's line goes to stderr, and the process ends as the
// signal would end it. A crash signal restores the terminal from its
// handler with a reset sequence saved at start-up, then ends the process.
#include <functional>
#include <string>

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

// What to do before the editor ends on a signal; gives the line to say on
// stderr (none when empty). It must not throw.
using EndingWork = std::function<std::string(int signal)>;
void OnEndingSignal(EndingWork work);

// When a HUP, TERM, INT or QUIT came, ends the process as above; otherwise
// returns at once.
void ActOnEndingSignal();
// Ends the process as if `signal` had come now.
[[noreturn]] void EndOnSignal(int signal);

}  // namespace quillet::app::tui
