#pragma once
// Where a dialog and its items go on the screen: coordinates are relative
// to the dialog's corner, items of a centre group are centred as a group on
// their row, a text at x1 = -1 is centred.
#include <span>
#include <string>
#include <vector>

#include "editor/hosting/ui_model.h"

namespace quillet::app::tui {

struct ItemPlace {
    int x = 0;  // relative to the dialog
    int y = 0;
    int width = 0;  // cells taken
};

struct DialogLayout {
    int left = 0, top = 0, width = 0, height = 0;  // on the screen
    std::vector<ItemPlace> places;                 // one per item
};

// A button as drawn: "[ label ]".
std::string ButtonFace(const hosting::DialogItem &item);

// x1/y1 of -1 centre the dialog on a screen of the given size, x2/y2 then
// give its size; otherwise x1..x2, y1..y2 are its corners.
DialogLayout LayOutDialog(std::span<const hosting::DialogItem> items, int x1, int y1, int x2,
                          int y2, int screenWidth, int screenHeight);

}  // namespace quillet::app::tui
