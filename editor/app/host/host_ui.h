#pragma once
// What answers the host's Menu and Dialog services while a plug-in call runs:
// the terminal UI, or answers given on the command line.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "host/dialog_records.h"
#include "host/menu_records.h"

namespace quillet::app {

struct MenuRequest {
    int x = -1;  // -1: centred
    int y = -1;
    int maxHeight = 0;  // most items shown at once; 0: as many as fit
    uint32_t flags = 0;
    std::string_view title;
    std::string_view bottom;
    std::span<const FarMenuItemEx> items;
};

struct DialogRequest {
    int x1 = -1, y1 = -1;  // -1: centred, x2/y2 then give the size
    int x2 = 0, y2 = 0;
    std::span<FarDialogItem> items;
    // The most bytes an edit field takes (at most its Data's room less the NUL).
    size_t fieldRoom = kDialogItemDataSize - 1;
};

class HostUi {
public:
    virtual ~HostUi() = default;
    // Index of the chosen item, or -1 when the menu is left.
    virtual int Menu(const MenuRequest &request) = 0;
    // Index of the item that closed the dialog, or -1 when it was cancelled.
    // On return every edit item's Data holds its field's text.
    virtual int Dialog(const DialogRequest &request) = 0;
};

// A record's text, which need not end in a NUL inside its array.
inline std::string_view ItemText(const FarMenuItemEx &item) {
    return {item.Text, strnlen(item.Text, sizeof item.Text)};
}
inline std::string_view ItemText(const FarDialogItem &item) {
    return {item.Data, strnlen(item.Data, sizeof item.Data)};
}

// Replaces a dialog item's text, cut to what Data holds with its NUL.
inline void SetItemText(FarDialogItem &item, std::string_view text) {
    const size_t length = text.size() < sizeof item.Data ? text.size() : sizeof item.Data - 1;
    std::memset(item.Data, 0, sizeof item.Data);
    std::memcpy(item.Data, text.data(), length);
}

}  // namespace quillet::app
