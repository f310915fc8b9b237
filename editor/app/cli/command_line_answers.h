#pragma once
// Menu and Dialog answered from the command line: the menu picks the item
// given (and records what it showed), the dialog fills the fields given and
// presses its Ok button.
#include <optional>
#include <string>
#include <vector>

#include "editor/app/cli/options.h"
#include "editor/hosting/host_ui.h"

namespace quillet::app {

// The message for --kind `kind` on a menu of `items` items.
std::string MenuTooShort(int kind, size_t items);

class CommandLineAnswers : public hosting::HostUi {
public:
    // The menu answers with item `item` (0-based); -1 leaves it.
    void AnswerMenuWith(int item) { menuAnswer_ = item; }
    void AnswerDialogWith(std::vector<MarkerSetting> settings) { settings_ = std::move(settings); }

    // The labels of the last menu shown, in order; nothing when none was.
    const std::optional<std::vector<std::string>> &menuLabels() const { return menuLabels_; }
    bool dialogAnswered() const { return dialogAnswered_; }

    int Menu(const hosting::MenuRequest &request) override;
    // Throws CommandError when the dialog has no such field or no Ok button.
    int Dialog(hosting::DialogRequest &request) override;

private:
    int menuAnswer_ = -1;
    std::vector<MarkerSetting> settings_;
    std::optional<std::vector<std::string>> menuLabels_;
    bool dialogAnswered_ = false;
};

}  // namespace quillet::app
