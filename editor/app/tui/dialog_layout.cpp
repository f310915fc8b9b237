/*
 * Works out the cells a dialog and its items take, without drawing anything. The dialog's own
 * place is settled first, then each item gets its row, column and width, and last the centre
 * groups get new columns. That order matters, since centring a group needs the widths of all its
 * items.
 */
#include "editor/app/tui/dialog_layout.h"

#include <algorithm>

#include "editor/app/item_label.h"
#include "editor/app/tui/glyphs.h"

namespace quillet::app::tui {
namespace {

constexpr int kGroupGap = 1;

using hosting::DialogItem;
using hosting::DialogItemKind;

// The four extra cells are the brackets and spaces around a label: "[ " and " ]" for a button,
// "[x] " for a check box. A button "OK" takes 6.
int LabelCells(const DialogItem &item) {
    const int cells = CellWidth(ShownLabel(item.text));
    return item.kind == DialogItemKind::Button || item.kind == DialogItemKind::CheckBox ? cells + 4
                                                                                        : cells;
}

}  // namespace

std::string ButtonFace(const DialogItem &item) {
    return "[ " + ShownLabel(item.text) + " ]";
}

DialogLayout LayOutDialog(std::span<const DialogItem> items, int x1, int y1, int x2, int y2,
                          int screenWidth, int screenHeight) {
    DialogLayout layout;
    layout.width = x1 < 0 ? x2 : x2 - x1 + 1;
    layout.height = y1 < 0 ? y2 : y2 - y1 + 1;
    layout.left = x1 < 0 ? (screenWidth - layout.width) / 2 : x1;
    layout.top = y1 < 0 ? (screenHeight - layout.height) / 2 : y1;
    // A dialog larger than the screen would centre at a negative place; this keeps its top left
    // corner in sight.
    layout.left = std::max(0, layout.left);
    layout.top = std::max(0, layout.top);

    layout.places.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const DialogItem &item = items[i];
        ItemPlace &place = layout.places[i];
        place.x = item.x1;
        place.y = item.y1;
        switch (item.kind) {
        case DialogItemKind::Edit:
        case DialogItemKind::Frame: place.width = item.x2 - item.x1 + 1; break;
        default: place.width = LabelCells(item); break;
        }
        if (item.kind == DialogItemKind::Text && item.x1 < 0)
            place.x = (layout.width - place.width) / 2;
    }

    // Each row's centred group: its items side by side, the group centred.
    std::vector<bool> placed(items.size(), false);
    for (size_t i = 0; i < items.size(); ++i) {
        if (!items[i].centreGroup || placed[i]) continue;
        std::vector<size_t> group;
        // Starts one gap short because each item adds a gap after itself. Buttons of 6 and 10
        // cells give -1 + 7 + 11 = 17, so in a dialog 40 wide they start at 11 and 18.
        int total = -kGroupGap;
        for (size_t j = i; j < items.size(); ++j) {
            if (!items[j].centreGroup || items[j].y1 != items[i].y1) continue;
            group.push_back(j);
            total += layout.places[j].width + kGroupGap;
        }
        int x = (layout.width - total) / 2;
        for (size_t j : group) {
            layout.places[j].x = x;
            x += layout.places[j].width + kGroupGap;
            placed[j] = true;
        }
    }
    return layout;
}

}  // namespace quillet::app::tui
