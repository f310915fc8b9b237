#pragma once
// Menu and Dialog served by windows drawn over the editor's screen.
#include <functional>
#include <utility>

#include "editor/hosting/host_ui.h"
#include "editor/app/tui/dialog_window.h"
#include "editor/app/tui/menu_window.h"

namespace quillet::app::tui {

class TerminalUi : public hosting::HostUi {
public:
    // `redrawBehind` draws the screen the windows lie over.
    explicit TerminalUi(std::function<void()> redrawBehind)
        : redrawBehind_(std::move(redrawBehind)) {}

    int Menu(const hosting::MenuRequest &request) override {
        const int chosen = RunMenuWindow(request, redrawBehind_);
        redrawBehind_();
        return chosen;
    }
    int Dialog(hosting::DialogRequest &request) override {
        const int closedBy = RunDialogWindow(request, redrawBehind_);
        redrawBehind_();
        return closedBy;
    }

private:
    std::function<void()> redrawBehind_;
};

}  // namespace quillet::app::tui
