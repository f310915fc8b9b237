#pragma once
// What answers the host's Menu and Dialog services while a plug-in call runs:
// the terminal UI, or answers given on the command line.
#include "editor/hosting/ui_model.h"

namespace quillet::hosting {

class HostUi {
public:
    virtual ~HostUi() = default;
    // Index of the chosen item, or -1 when the menu is left.
    virtual int Menu(const MenuRequest &request) = 0;
    // Index of the item that closed the dialog, or -1 when it was cancelled.
    // On return every edit item's text is its field's, every check box's
    // state is the one left.
    virtual int Dialog(DialogRequest &request) = 0;
};

}  // namespace quillet::hosting
