#include "editor/app/tui/help_screen.h"

#include <algorithm>
#include <iterator>

#include "editor/app/tui/canvas.h"
#include "editor/app/tui/keys.h"

namespace quillet::app::tui {
namespace {

struct HelpRow {
    const char *keys;  // nullptr: a heading
    const char *action;
};

// The keys the editor has, with the fallbacks for terminals that do not
// pass the first ones.
constexpr HelpRow kRows[] = {
    {nullptr, "Moving"},
    {"arrows, Home, End, PgUp, PgDn", "move (Home: first to the indentation)"},
    {"Ctrl+Home, Ctrl+End", "to the start, to the end of the text"},
    {"Alt+F8, or Ctrl+G", "go to a line (LINE or LINE:COLUMN)"},
    {nullptr, "Blocks and the clipboard"},
    {"Shift+arrows", "mark a stream block"},
    {"Alt+Shift+arrows, or Ctrl+B then arrows", "mark a column block (Ctrl+B again: off)"},
    {"Ctrl+Ins, or Ctrl+C", "copy the block"},
    {"Shift+Del, or Ctrl+X", "cut the block"},
    {"Shift+Ins, or Ctrl+V", "paste (over the block, when one is marked)"},
    {nullptr, "Editing"},
    {"typing, Tab, Enter, Backspace, Delete", "edit (typing over a block replaces it)"},
    {"Ctrl+Y", "delete the line"},
    {"Ctrl+Z", "undo (typing goes back a word at a time)"},
    {"Ctrl+Shift+Z, or Ctrl+R", "redo"},
    {nullptr, "Searching"},
    {"F7, or Ctrl+F", "search: the text, case sensitive, reverse search"},
    {"Shift+F7, or F3", "search again, the same way"},
    {"Ctrl+F7, or Ctrl+T", "replace: asks Replace, All, Skip or Cancel at each match"},
    {nullptr, "Files and the plug-in"},
    {"F2, or Ctrl+S", "save (a read-only file: under another name)"},
    {"Shift+F2, or Ctrl+O", "save as (also offered when a save fails)"},
    {"F11, or Ctrl+P", "plug-in commands (\"Quillet\": the comment kinds)"},
    {"F9", "plug-in configuration"},
    {"Esc, F10, or Ctrl+Q", "quit (asks before dropping changes)"},
    {"F1, or Alt+H", "this help"},
};

constexpr int kKeysWidth = 42;
constexpr int kRowCount = static_cast<int>(std::size(kRows));

void Draw(int top) {
    erase();
    const std::string title = " Keys of quillet-edit (Esc closes; arrows, PgUp, PgDn scroll) ";
    FillCells(0, 0, COLS, A_REVERSE);
    DrawText(0, 0, title, COLS, A_REVERSE);
    for (int row = 0; row + 1 < LINES && top + row < kRowCount; ++row) {
        const HelpRow &help = kRows[top + row];
        if (help.keys == nullptr) {
            DrawText(row + 1, 1, help.action, COLS - 1, A_BOLD);
        } else {
            DrawText(row + 1, 3, help.keys, std::max(0, COLS - 3), A_NORMAL);
            if (COLS > kKeysWidth + 3)
                DrawText(row + 1, kKeysWidth + 3, help.action, COLS - kKeysWidth - 3, A_NORMAL);
        }
    }
    move(0, 0);
    refresh();
}

}  // namespace

void ShowHelpScreen(const std::function<void()> &redrawBehind) {
    const HiddenCursor hidden;
    int top = 0;
    for (;;) {
        const int page = std::max(1, LINES - 1);
        top = std::clamp(top, 0, std::max(0, kRowCount - page));
        Draw(top);
        const Key key = ReadKey();
        if (key.Is(KeyCode::Resize)) continue;
        if (key.Is(KeyCode::Up)) {
            --top;
        } else if (key.Is(KeyCode::Down)) {
            ++top;
        } else if (key.Is(KeyCode::PageUp)) {
            top -= page;
        } else if (key.Is(KeyCode::PageDown)) {
            top += page;
        } else {
            break;
        }
    }
    redrawBehind();
}

}  // namespace quillet::app::tui
