#include "editor/app/tui/keys.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <cwchar>
#include <string_view>

#include "editor/app/tui/curses.h"
#include "editor/app/tui/terminal.h"

namespace quillet::app::tui {
namespace {

// How long the rest of an escape sequence may take to arrive.
constexpr int kSequenceWaitMs = 25;

Key Make(KeyCode code, int modifiers = 1) {
    // xterm's modifier parameter: 1 + (shift 1, alt 2, control 4).
    Key key;
    key.code = code;
    const int bits = modifiers - 1;
    key.shift = (bits & 1) != 0;
    key.alt = (bits & 2) != 0;
    key.control = (bits & 4) != 0;
    return key;
}

Key Function(int number, int modifiers = 1) {
    Key key = Make(KeyCode::Function, modifiers);
    key.number = number;
    return key;
}

std::string Utf8(wint_t character) {
    char bytes[MB_LEN_MAX] = {};
    std::mbstate_t state{};
    const size_t length = std::wcrtomb(bytes, static_cast<wchar_t>(character), &state);
    if (length == static_cast<size_t>(-1)) return std::string(1, static_cast<char>(character));
    return std::string(bytes, length);
}

// Keys of the "~" form: ESC [ number ; modifiers ~
Key TildeKey(int number, int modifiers) {
    switch (number) {
    case 1:
    case 7: return Make(KeyCode::Home, modifiers);
    case 2: return Make(KeyCode::Insert, modifiers);
    case 3: return Make(KeyCode::Delete, modifiers);
    case 4:
    case 8: return Make(KeyCode::End, modifiers);
    case 5: return Make(KeyCode::PageUp, modifiers);
    case 6: return Make(KeyCode::PageDown, modifiers);
    case 11:
    case 12:
    case 13:
    case 14: return Function(number - 10, modifiers);
    case 15: return Function(5, modifiers);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return Function(number - 11, modifiers);
    case 23:
    case 24: return Function(number - 12, modifiers);
    default: return {};
    }
}

// A Ctrl+letter told apart from its plain control byte, as terminals send it
// when asked to report modifiers (ESC [ 122 ; 6 u, ESC [ 27 ; 6 ; 122 ~).
Key ModifiedCharacter(int character, int modifiers) {
    if (character >= 'A' && character <= 'Z') character += 'a' - 'A';
    Key key = Make(KeyCode::Control, modifiers);
    if (!key.control || character < 'a' || character > 'z') return {};
    key.number = character;
    return key;
}

Key FinalKey(char final, int modifiers) {
    switch (final) {
    case 'A': return Make(KeyCode::Up, modifiers);
    case 'B': return Make(KeyCode::Down, modifiers);
    case 'C': return Make(KeyCode::Right, modifiers);
    case 'D': return Make(KeyCode::Left, modifiers);
    case 'H': return Make(KeyCode::Home, modifiers);
    case 'F': return Make(KeyCode::End, modifiers);
    case 'P':
    case 'Q':
    case 'R':
    case 'S': return Function(final - 'P' + 1, modifiers);
    case 'Z': return Make(KeyCode::BackTab);
    default: return {};
    }
}

int NextByte() {
    timeout(kSequenceWaitMs);
    const int c = getch();
    timeout(-1);
    return c;
}

constexpr int kPasteStart = 200;
constexpr std::string_view kPasteEnd = "\033[201~";
// How long a paste may pause before it is taken as ended without its mark.
constexpr int kPastePauseMs = 2000;
// What curses can take back of the bytes read past a paste's end.
constexpr size_t kMostKeysAfterPaste = 64;

// The text of a bracketed paste, up to its end mark, as the terminal sent
// its bytes. They are read from the terminal in large pieces, not through
// curses one key at a time: curses holds no byte past the start mark, as it
// reads one at a time and the mark's last byte has just been taken.
Key ReadPaste() {
    Key key = Make(KeyCode::Paste);
    std::string &text = key.text;
    char piece[64 * 1024];
    for (;;) {
        pollfd ready{STDIN_FILENO, POLLIN, 0};
        const int polled = poll(&ready, 1, kPastePauseMs);
        const ssize_t got = polled > 0 ? read(STDIN_FILENO, piece, sizeof piece) : polled;
        if (got < 0 && errno == EINTR) {
            // A signal that ends the editor ends it now; any other, and
            // the paste goes on.
            ActOnEndingSignal();
            continue;
        }
        if (got <= 0) break;
        const size_t searchFrom =
            text.size() < kPasteEnd.size() ? 0 : text.size() - kPasteEnd.size();
        text.append(piece, static_cast<size_t>(got));
        const size_t end = text.find(kPasteEnd, searchFrom);
        if (end != std::string::npos) {
            // Keys typed right after the paste go back to curses, last first.
            const size_t after = end + kPasteEnd.size();
            const size_t kept = std::min(text.size() - after, kMostKeysAfterPaste);
            for (size_t i = after + kept; i > after; --i)
                ungetch(static_cast<unsigned char>(text[i - 1]));
            text.resize(end);
            break;
        }
    }
    return key;
}

// The rest of ESC [ ... or ESC O ...: numbers separated by ';', then a final
// character.
Key ReadSequence() {
    int params[4] = {0, 0, 0, 0};
    int count = 0;
    for (;;) {
        const int c = NextByte();
        if (c == ERR) return {};
        if (c >= '0' && c <= '9') {
            if (count == 0) count = 1;
            params[count - 1] = params[count - 1] * 10 + (c - '0');
            if (params[count - 1] > 1000) return {};
        } else if (c == ';') {
            if (count == 0) count = 1;
            if (++count > 4) return {};
        } else if (c == '~') {
            if (params[0] == 27 && count == 3) return ModifiedCharacter(params[2], params[1]);
            if (params[0] == kPasteStart && count == 1) return ReadPaste();
            return TildeKey(params[0], count >= 2 ? params[1] : 1);
        } else if (c == 'u') {
            return ModifiedCharacter(params[0], count >= 2 ? params[1] : 1);
        } else if (c >= 0x40 && c <= 0x7E) {
            return FinalKey(static_cast<char>(c), count >= 2 ? params[1] : 1);
        } else {
            return {};
        }
    }
}

Key AfterEscape() {
    const int c = NextByte();
    if (c == ERR) return Make(KeyCode::Escape);
    if (c == '[' || c == 'O') return ReadSequence();
    if (c == 27) return Make(KeyCode::Escape);
    if (c >= 0x20 && c < 0x7F) {
        Key key = Make(KeyCode::Text);
        key.alt = true;
        key.text = std::string(1, static_cast<char>(c));
        return key;
    }
    if (c == '\r' || c == '\n') {
        Key key = Make(KeyCode::Enter);
        key.alt = true;
        return key;
    }
    return {};
}

// ncurses' names of modified keys: kUP3 is Alt+Up, kDN4 Alt+Shift+Down...
Key NamedKey(std::string_view name) {
    static constexpr struct {
        std::string_view prefix;
        KeyCode code;
    } kNames[] = {{"kUP", KeyCode::Up},      {"kDN", KeyCode::Down},      {"kLFT", KeyCode::Left},
                  {"kRIT", KeyCode::Right},  {"kHOM", KeyCode::Home},     {"kEND", KeyCode::End},
                  {"kPRV", KeyCode::PageUp}, {"kNXT", KeyCode::PageDown}, {"kDC", KeyCode::Delete},
                  {"kIC", KeyCode::Insert}};
    for (const auto &entry : kNames) {
        if (!name.starts_with(entry.prefix)) continue;
        const std::string_view rest = name.substr(entry.prefix.size());
        if (rest.size() != 1 || rest[0] < '2' || rest[0] > '8') return {};
        return Make(entry.code, rest[0] - '0');
    }
    return {};
}

Key CursesKey(wint_t code) {
    switch (code) {
    case KEY_UP: return Make(KeyCode::Up);
    case KEY_DOWN: return Make(KeyCode::Down);
    case KEY_LEFT: return Make(KeyCode::Left);
    case KEY_RIGHT: return Make(KeyCode::Right);
    case KEY_HOME: return Make(KeyCode::Home);
    case KEY_END: return Make(KeyCode::End);
    case KEY_PPAGE: return Make(KeyCode::PageUp);
    case KEY_NPAGE: return Make(KeyCode::PageDown);
    case KEY_SR: return Make(KeyCode::Up, 2);
    case KEY_SF: return Make(KeyCode::Down, 2);
    case KEY_SLEFT: return Make(KeyCode::Left, 2);
    case KEY_SRIGHT: return Make(KeyCode::Right, 2);
    case KEY_SHOME: return Make(KeyCode::Home, 2);
    case KEY_SEND: return Make(KeyCode::End, 2);
    case KEY_SPREVIOUS: return Make(KeyCode::PageUp, 2);
    case KEY_SNEXT: return Make(KeyCode::PageDown, 2);
    case KEY_BTAB: return Make(KeyCode::BackTab);
    case KEY_DC: return Make(KeyCode::Delete);
    case KEY_SDC: return Make(KeyCode::Delete, 2);
    case KEY_IC: return Make(KeyCode::Insert);
    case KEY_SIC: return Make(KeyCode::Insert, 2);
    case KEY_BACKSPACE: return Make(KeyCode::Backspace);
    case KEY_ENTER: return Make(KeyCode::Enter);
    case KEY_RESIZE: return Make(KeyCode::Resize);
    default: break;
    }
    if (code >= static_cast<wint_t>(KEY_F(1)) && code <= static_cast<wint_t>(KEY_F(12))) {
        return Function(static_cast<int>(code) - KEY_F0);
    }
    // Modified function keys come as F13 and up, twelve for each of Shift,
    // Ctrl, Ctrl+Shift, Alt and Alt+Shift (xterm's modifier parameters).
    static constexpr int kModifiersOfDozen[] = {2, 5, 6, 3, 4};
    if (code >= static_cast<wint_t>(KEY_F(13)) && code <= static_cast<wint_t>(KEY_F(63))) {
        const int number = static_cast<int>(code) - KEY_F0 - 13;
        if (number / 12 < 5) return Function(number % 12 + 1, kModifiersOfDozen[number / 12]);
    }
    const char *name = keyname(static_cast<int>(code));
    return name != nullptr ? NamedKey(name) : Key{};
}

Key CharacterKey(wint_t character) {
    switch (character) {
    case 27: return AfterEscape();
    case '\r':
    case '\n': return Make(KeyCode::Enter);
    case '\t': return Make(KeyCode::Tab);
    case 8:
    case 127: return Make(KeyCode::Backspace);
    default: break;
    }
    if (character < 0x20) {
        Key key = Make(KeyCode::Control);
        key.number = static_cast<int>('a' + character - 1);
        return key;
    }
    Key key = Make(KeyCode::Text);
    key.text = Utf8(character);
    return key;
}

}  // namespace

bool Key::IsMovement() const {
    switch (code) {
    case KeyCode::Up:
    case KeyCode::Down:
    case KeyCode::Left:
    case KeyCode::Right:
    case KeyCode::Home:
    case KeyCode::End:
    case KeyCode::PageUp:
    case KeyCode::PageDown: return true;
    default: return false;
    }
}

Key ReadKey() {
    // A blocking read fails only when interrupted, or for good when the
    // terminal is gone: then the editor ends as on a hang-up.
    constexpr int kFailuresBeforeGivingUp = 1000;
    int failures = 0;
    for (;;) {
        ActOnEndingSignal();
        wint_t character = 0;
        const int kind = get_wch(&character);
        if (kind == ERR) {
            ActOnEndingSignal();
            if (++failures == kFailuresBeforeGivingUp) EndOnSignal(SIGHUP);
            continue;
        }
        failures = 0;
        const Key key = kind == KEY_CODE_YES ? CursesKey(character) : CharacterKey(character);
        if (key.code != KeyCode::None) return key;
    }
}

}  // namespace quillet::app::tui
