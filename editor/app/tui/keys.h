#pragma once
// Keys as the editor, its menus and dialogs see them, whatever sequence the
// terminal sent: ncurses' own key codes, its extended names for modified
// keys, and xterm-style escape sequences it did not know.
#include <string>

namespace quillet::app::tui {

enum class KeyCode {
    None,
    Text,  // a character to type; `text` holds its bytes
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
    Enter,
    Escape,
    Tab,
    BackTab,
    Backspace,
    Insert,
    Delete,
    Function,  // F1..F12 in `number`
    Control,   // Ctrl+letter; `number` is the letter, 'a' to 'z' (`shift` as
               // terminals that report it send it)
    Resize,
    Paste,  // a bracketed paste; `text` holds its bytes as the terminal sent them
};

struct Key {
    KeyCode code = KeyCode::None;
    bool shift = false;
    bool alt = false;
    bool control = false;
    int number = 0;
    std::string text;

    bool Is(KeyCode c) const { return code == c; }
    bool IsFunction(int n) const { return code == KeyCode::Function && number == n; }
    bool IsControl(char letter) const { return code == KeyCode::Control && number == letter; }
    bool IsMovement() const;
};

// Waits for the next key.
Key ReadKey();

}  // namespace quillet::app::tui
