#include "editor/app/tui/terminal.h"

#include <langinfo.h>
#include <signal.h>

#include <clocale>
#include <cstring>
#include <stdexcept>

#include "editor/app/tui/curses.h"
#include "editor/app/tui/glyphs.h"

namespace quillet::app::tui {
namespace {

constexpr int kEscapeDelayMs = 25;
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT,
                                 SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// Leaves full-screen mode, then lets the signal do what it would have done.
void RestoreAndRaise(int signal) {
    endwin();
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    sigaction(signal, &defaultAction, nullptr);
    raise(signal);
}

void InstallSignalHandlers(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (int signal : kFatalSignals) sigaction(signal, &action, nullptr);
}

}  // namespace

TerminalSession::TerminalSession() {
    std::setlocale(LC_ALL, "");
    SetUtf8Display(std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0);
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) throw std::runtime_error("cannot use this terminal (TERM)");
    InstallSignalHandlers(&RestoreAndRaise);
    set_escdelay(kEscapeDelayMs);
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    intrflush(stdscr, FALSE);
}

TerminalSession::~TerminalSession() {
    endwin();
    delscreen(screen_);
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    for (int signal : kFatalSignals) sigaction(signal, &defaultAction, nullptr);
}

}  // namespace quillet::app::tui
