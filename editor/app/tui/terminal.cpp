#include "editor/app/tui/terminal.h"

#include <langinfo.h>
#include <signal.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "editor/app/tui/curses.h"
#include "editor/app/tui/glyphs.h"

// Last: its names (lines, columns, ...) are macros.
#include <term.h>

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

// TERM's value for a message: control bytes shown as '?'.
std::string ShownTerm() {
    const char *term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') return "";
    std::string shown = term;
    for (char &c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return shown;
}

// Looks the terminal up before newterm, which on an unknown type fails
// without freeing what it set up and cannot say why.
void CheckTerminalType() {
    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) == OK) {
        del_curterm(cur_term);
        return;
    }
    const std::string term = ShownTerm();
    if (term.empty()) throw std::runtime_error("TERM is not set: the terminal's type is unknown");
    if (error == 0) {
        throw std::runtime_error("unknown terminal type '" + term +
                                 "' (TERM): the terminfo database has no entry for it");
    }
    throw std::runtime_error("cannot use the terminal type '" + term +
                             "' (TERM): the terminfo database cannot be read");
}

}  // namespace

TerminalSession::TerminalSession() {
    std::setlocale(LC_ALL, "");
    SetUtf8Display(std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0);
    CheckTerminalType();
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
