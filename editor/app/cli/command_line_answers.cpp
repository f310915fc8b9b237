#include "editor/app/cli/command_line_answers.h"

#include "editor/app/command_error.h"
#include "editor/app/host/item_label.h"

namespace quillet::app {
namespace {

// Edit items of kind N's markers in the configuration dialog.
size_t FieldItem(const MarkerSetting &setting) {
    return static_cast<size_t>(setting.end ? 4 + 4 * (setting.kind - 1)
                                           : 2 + 4 * (setting.kind - 1));
}

}  // namespace

int CommandLineAnswers::Menu(const MenuRequest &request) {
    std::vector<std::string> labels;
    for (const FarMenuItemEx &item : request.items) labels.emplace_back(ItemText(item));
    menuLabels_ = std::move(labels);
    if (menuAnswer_ < 0) return -1;
    if (static_cast<size_t>(menuAnswer_) >= request.items.size()) {
        throw CommandError("--kind " + std::to_string(menuAnswer_ + 1) + ": the menu has only " +
                           std::to_string(request.items.size()) + " items");
    }
    return menuAnswer_;
}

int CommandLineAnswers::Dialog(const DialogRequest &request) {
    for (const MarkerSetting &setting : settings_) {
        const size_t index = FieldItem(setting);
        if (index >= request.items.size() || request.items[index].Type != DI_EDIT) {
            throw CommandError("--set " + std::to_string(setting.kind) +
                               ": the dialog has no field for it");
        }
        if (setting.text.size() >= sizeof request.items[index].Data) {
            throw CommandError("--set " + std::to_string(setting.kind) + ": the text is too long");
        }
        SetItemText(request.items[index], setting.text);
    }
    for (size_t index = 0; index < request.items.size(); ++index) {
        const FarDialogItem &item = request.items[index];
        if (item.Type == DI_BUTTON && ShownLabel(ItemText(item)) == "Ok") {
            dialogAnswered_ = true;
            return static_cast<int>(index);
        }
    }
    throw CommandError("--set: the dialog has no Ok button to press");
}

}  // namespace quillet::app
