/*
 * Shows the key table as a scrolling page that keeps control until it is closed: each turn of the
 * loop bounds the top row, draws, then waits for a key. The screen behind is drawn again once, on
 * the way out.
 */
#include "editor/app/tui/help_screen.h"

#include <algorithm>

#include "editor/app/tui/canvas.h"
#include "editor/app/tui/key_table.h"
#include "editor/app/tui/keys.h"

namespace quillet::app::tui {
namespace {

constexpr int kKeysWidth = 42;
// Counted at start-up; the table is constexpr, so it is ready whatever order statics are
// initialised in.
const int kRowCount = static_cast<int>(KeyTable().size());

void Draw(int top) {
    erase();
    const std::string title = " Keys of quillet-edit (Esc closes; arrows, PgUp, PgDn scroll) ";
    FillCells(0, 0, COLS, A_REVERSE);
    DrawText(0, 0, title, COLS, A_REVERSE);
    for (int row = 0; row + 1 < LINES && top + row < kRowCount; ++row) {
        const KeyRow &help = KeyTable()[static_cast<size_t>(top + row)];
        if (help.keys == nullptr) {
            DrawText(row + 1, 1, help.action, COLS - 1, A_BOLD);
        } else {
            DrawText(row + 1, 3, help.keys, std::max(0, COLS - 3), A_NORMAL);
            // Actions start at column 45, so a terminal no wider than that shows the keys alone.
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
        // The scroll keys may push top out of range; it is brought back here, with the page size
        // read afresh after a resize. With 40 rows and 24 lines, page is 23 and top stops at 17.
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
