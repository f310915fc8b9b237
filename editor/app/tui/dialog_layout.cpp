#include "editor/app/tui/dialog_layout.h"

#include <algorithm>

#include "editor/hosting/host_ui.h"
#include "editor/app/item_label.h"
#include "editor/app/tui/dialog_window.h"
#include "editor/app/tui/glyphs.h"

namespace quillet::app::tui {
namespace {

constexpr int kGroupGap = 1;

int LabelCells(const FarDialogItem &item) {
    const int cells = CellWidth(ShownLabel(hosting::ItemText(item)));
    return item.Type == DI_BUTTON || item.Type == kCheckBoxItem ? cells + 4 : cells;
}

bool InCentreGroup(const FarDialogItem &item) { return (item.Flags & DIF_CENTERGROUP) != 0; }

}  // namespace

std::string ButtonFace(const FarDialogItem &item) {
    return "[ " + ShownLabel(hosting::ItemText(item)) + " ]";
}

DialogLayout LayOutDialog(std::span<const FarDialogItem> items, int x1, int y1, int x2, int y2,
                          int screenWidth, int screenHeight) {
    DialogLayout layout;
    layout.width = x1 < 0 ? x2 : x2 - x1 + 1;
    layout.height = y1 < 0 ? y2 : y2 - y1 + 1;
    layout.left = x1 < 0 ? (screenWidth - layout.width) / 2 : x1;
    layout.top = y1 < 0 ? (screenHeight - layout.height) / 2 : y1;
    layout.left = std::max(0, layout.left);
    layout.top = std::max(0, layout.top);

    layout.places.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const FarDialogItem &item = items[i];
        ItemPlace &place = layout.places[i];
        place.x = item.X1;
        place.y = item.Y1;
        switch (item.Type) {
        case DI_EDIT: place.width = item.X2 - item.X1 + 1; break;
        case DI_DOUBLEBOX: place.width = item.X2 - item.X1 + 1; break;
        default: place.width = LabelCells(item); break;
        }
        if (item.Type == DI_TEXT && item.X1 < 0) place.x = (layout.width - place.width) / 2;
    }

    // Each row's centred group: its items side by side, the group centred.
    std::vector<bool> placed(items.size(), false);
    for (size_t i = 0; i < items.size(); ++i) {
        if (!InCentreGroup(items[i]) || placed[i]) continue;
        std::vector<size_t> group;
        int total = -kGroupGap;
        for (size_t j = i; j < items.size(); ++j) {
            if (!InCentreGroup(items[j]) || items[j].Y1 != items[i].Y1) continue;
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
