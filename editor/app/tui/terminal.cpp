#include "editor/app/tui/terminal.h"

#include <langinfo.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

#include "editor/app/tui/curses.h"
#include "editor/app/tui/glyphs.h"

// Last: its names (lines, columns, ...) are macros.
#include <term.h>

namespace quillet::app::tui {
namespace {

constexpr int kEscapeDelayMs = 25;
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
constexpr const char kBracketedPasteOn[] = "\033[?2004h";
constexpr const char kBracketedPasteOff[] = "\033[?2004l";

volatile sig_atomic_t pendingSignal = 0;

// What a crash handler writes to put the terminal back: saved at start-up,
// as a handler may neither allocate nor ask terminfo.
char resetSequence[256];
size_t resetLength = 0;
struct termios savedModes {};
bool haveSavedModes = false;

EndingWork endingWork;

void NoteSignal(int signal) {
    if (pendingSignal == 0) pendingSignal = signal;
}

void RestoreAndRaise(int signal) {
    if (haveSavedModes) tcsetattr(STDIN_FILENO, TCSADRAIN, &savedModes);
    ssize_t written = write(STDOUT_FILENO, resetSequence, resetLength);
    (void)written;
    // SA_RESETHAND put the default action back.
    raise(signal);
}

void Install(const int *signals, size_t count, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    for (size_t i = 0; i < count; ++i) sigaction(signals[i], &action, nullptr);
}

void ResetToDefault(int signal) {
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    sigaction(signal, &defaultAction, nullptr);
}

void AppendCapability(const char *name) {
    const char *value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<const char *>(-1)) return;
    const size_t length = std::strlen(value);
    if (resetLength + length > sizeof resetSequence) return;
    std::memcpy(resetSequence + resetLength, value, length);
    resetLength += length;
}

// Once newterm has read the terminal's entry.
void SaveResetSequence() {
    resetLength = 0;
    AppendCapability("sgr0");
    AppendCapability("cnorm");
    AppendCapability("rmkx");
    AppendCapability("rmcup");
    const size_t length = sizeof kBracketedPasteOff - 1;
    if (resetLength + length <= sizeof resetSequence) {
        std::memcpy(resetSequence + resetLength, kBracketedPasteOff, length);
        resetLength += length;
    }
}

void LeaveFullScreen() {
    std::fputs(kBracketedPasteOff, stdout);
    std::fflush(stdout);
    endwin();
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
    haveSavedModes = tcgetattr(STDIN_FILENO, &savedModes) == 0;
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) throw std::runtime_error("cannot use this terminal (TERM)");
    SaveResetSequence();
    pendingSignal = 0;
    Install(kCrashSignals, std::size(kCrashSignals), &RestoreAndRaise, SA_RESETHAND);
    // Without SA_RESTART, so that a wait for a key ends when one comes.
    Install(kEndingSignals, std::size(kEndingSignals), &NoteSignal, 0);
    set_escdelay(kEscapeDelayMs);
    raw();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    std::fputs(kBracketedPasteOn, stdout);
    std::fflush(stdout);
}

TerminalSession::~TerminalSession() {
    LeaveFullScreen();
    delscreen(screen_);
    for (int signal : kCrashSignals) ResetToDefault(signal);
    for (int signal : kEndingSignals) ResetToDefault(signal);
}

void OnEndingSignal(EndingWork work) { endingWork = std::move(work); }

void ActOnEndingSignal() {
    const int signal = pendingSignal;
    if (signal != 0) EndOnSignal(signal);
}

void EndOnSignal(int signal) {
    // Further signals of these kinds wait: the work runs once.
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int ending : kEndingSignals) sigaddset(&blocked, ending);
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
    std::string line;
    if (endingWork) line = endingWork(signal);
    LeaveFullScreen();
    if (!line.empty()) std::fprintf(stderr, "quillet-edit: %s\n", line.c_str());
    std::fflush(stderr);
    for (int ending : kEndingSignals) ResetToDefault(ending);
    sigprocmask(SIG_UNBLOCK, &blocked, nullptr);
    raise(signal);
    // A signal whose default is to be ignored would not end the process.
    std::_Exit(128 + signal);
}

}  // namespace quillet::app::tui
