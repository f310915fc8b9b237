/*
 * Runs a modal list over the screen until an item is chosen or the menu is left. Each turn of the
 * loop works the box out again from the request and the terminal's size, scrolls the cursor object
 * to suit the box's rows, draws, and waits for one key. Moves change only the cursor object, so
 * they show on the next turn. Nothing is erased on return: the caller redraws the screen, as
 * TerminalUi does.
 */
#include "editor/app/tui/menu_window.h"

#include <algorithm>
#include <string_view>

#include "editor/app/tui/canvas.h"
#include "editor/app/tui/keys.h"
#include "editor/app/tui/menu_cursor.h"

namespace quillet::app::tui {
namespace {

constexpr int kMinimumWidth = 20;

struct MenuBox {
    int top, left, height, width;
    int rows;  // items shown at once
};

// Centred unless the request places it; as wide as its longest text, as high
// as its items, within the screen.
MenuBox PlaceMenu(const hosting::MenuRequest &request) {
    int textCells = std::max(CellWidth(request.title), CellWidth(request.bottom)) + 2;
    for (const hosting::MenuItem &item : request.items) {
        textCells = std::max(textCells, CellWidth(item.text));
    }
    MenuBox box{};
    // Four cells more than the text: a border and a blank on each side, matching the left + 2 and
    // width - 4 that DrawMenu uses. A longest text of 30 cells gives 34, one of 5 is raised to 20,
    // and a narrow screen cuts either.
    box.width = std::min(std::max(textCells + 4, kMinimumWidth), std::max(COLS, 4));
    int rows = static_cast<int>(request.items.size());
    if (request.maxHeight > 0) rows = std::min(rows, request.maxHeight);
    // The frame takes two of the screen's rows, so 40 items on 24 lines show 22. One row stays
    // even for an empty list.
    box.rows = std::max(1, std::min(rows, LINES - 2));
    box.height = box.rows + 2;
    // A place too far right is moved back until the box fits: x 70 with width 30 on 80 columns
    // becomes 50. A negative x or y asks for centring.
    box.left = request.x >= 0 ? std::min(request.x, std::max(0, COLS - box.width))
                              : (COLS - box.width) / 2;
    box.top = request.y >= 0 ? std::min(request.y, std::max(0, LINES - box.height))
                             : (LINES - box.height) / 2;
    box.left = std::max(0, box.left);
    box.top = std::max(0, box.top);
    return box;
}

void DrawMenu(const hosting::MenuRequest &request, const MenuBox &box, const MenuCursor &cursor) {
    for (int y = box.top; y < box.top + box.height; ++y)
        FillCells(y, box.left, box.width, A_NORMAL);
    DrawFrame(box.top, box.left, box.height, box.width, true);
    DrawCentredTitle(box.top, box.left, box.width, request.title, A_BOLD);
    DrawCentredTitle(box.top + box.height - 1, box.left, box.width, request.bottom, A_NORMAL);
    const int count = static_cast<int>(request.items.size());
    for (int row = 0; row < box.rows; ++row) {
        const int index = cursor.firstShown() + row;
        // Reached only for an empty list, whose box still has one row.
        if (index >= count) break;
        const attr_t attr = index == cursor.current() ? A_REVERSE : A_NORMAL;
        const int y = box.top + 1 + row;
        FillCells(y, box.left + 1, box.width - 2, attr);
        DrawText(y, box.left + 2, request.items[static_cast<size_t>(index)].text,
                 box.width - 4, attr);
    }
    // Marks that more items lie above or below.
    if (cursor.firstShown() > 0) mvaddch(box.top, box.left + box.width - 2, '^');
    if (cursor.firstShown() + box.rows < count) {
        mvaddch(box.top + box.height - 1, box.left + box.width - 2, 'v');
    }
    move(box.top + 1 + cursor.current() - cursor.firstShown(), box.left + 1);
}

}  // namespace

int RunMenuWindow(const hosting::MenuRequest &request, const std::function<void()> &redrawBehind) {
    MenuCursor cursor(static_cast<int>(request.items.size()), request.wraps);
    const HiddenCursor hidden;
    for (;;) {
        const MenuBox box = PlaceMenu(request);
        // The box may have fewer rows than on the last turn, so the offset is settled before
        // DrawMenu reads it.
        cursor.Reveal(box.rows);
        DrawMenu(request, box, cursor);
        refresh();
        const Key key = ReadKey();
        switch (key.code) {
        case KeyCode::Up: cursor.Up(); break;
        case KeyCode::Down: cursor.Down(); break;
        case KeyCode::Home: cursor.Home(); break;
        case KeyCode::End: cursor.End(); break;
        case KeyCode::PageUp: cursor.PageUp(box.rows); break;
        case KeyCode::PageDown: cursor.PageDown(box.rows); break;
        case KeyCode::Enter: return cursor.current();
        case KeyCode::Escape: return -1;
        // The screen behind is drawn first; the next turn places the menu anew and draws it on
        // top.
        case KeyCode::Resize: redrawBehind(); break;
        default:
            if (key.IsFunction(10)) return -1;
            break;
        }
    }
}

}  // namespace quillet::app::tui
