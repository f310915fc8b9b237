#include "editor/app/cli/command_line_answers.h"

#include <span>
#include <string>

#include "editor/app/command_error.h"
#include "editor/app/host/item_label.h"

namespace quillet::app {
namespace {

// The dialog's edit fields in order hold kind 1's begin and end markers,
// then kind 2's, and so on: the index of the item for a setting, or npos.
size_t FieldItem(std::span<const FarDialogItem> items, const MarkerSetting &setting) {
    const int wanted = 2 * (setting.kind - 1) + (setting.end ? 1 : 0);
    int seen = 0;
    for (size_t index = 0; index < items.size(); ++index) {
        if (items[index].Type != DI_EDIT) continue;
        if (seen++ == wanted) return index;
    }
    return std::string::npos;
}

size_t EditFields(std::span<const FarDialogItem> items) {
    size_t count = 0;
    for (const FarDialogItem &item : items) count += item.Type == DI_EDIT ? 1 : 0;
    return count;
}

}  // namespace

std::string MenuTooShort(int kind, size_t items) {
    return "--kind " + std::to_string(kind) + ": there is no item " + std::to_string(kind) +
           " (the menu's items are 1 to " + std::to_string(items) + ")";
}

int CommandLineAnswers::Menu(const hosting::MenuRequest &request) {
    std::vector<std::string> labels;
    for (const FarMenuItemEx &item : request.items) labels.emplace_back(hosting::ItemText(item));
    menuLabels_ = std::move(labels);
    if (menuAnswer_ < 0) return -1;
    if (static_cast<size_t>(menuAnswer_) >= request.items.size()) {
        throw CommandError(MenuTooShort(menuAnswer_ + 1, request.items.size()));
    }
    return menuAnswer_;
}

int CommandLineAnswers::Dialog(const hosting::DialogRequest &request) {
    for (const MarkerSetting &setting : settings_) {
        const size_t index = FieldItem(request.items, setting);
        if (index == std::string::npos) {
            throw CommandError("--set " + std::to_string(setting.kind) + "." +
                               (setting.end ? "end" : "begin") + ": there is no item " +
                               std::to_string(setting.kind) + " (the dialog's items are 1 to " +
                               std::to_string(EditFields(request.items) / 2) + ")");
        }
        if (setting.text.size() >= sizeof request.items[index].Data) {
            throw CommandError("--set " + std::to_string(setting.kind) + ": the text is too long");
        }
        hosting::SetItemText(request.items[index], setting.text);
    }
    for (size_t index = 0; index < request.items.size(); ++index) {
        const FarDialogItem &item = request.items[index];
        if (item.Type == DI_BUTTON && ShownLabel(hosting::ItemText(item)) == "Ok") {
            dialogAnswered_ = true;
            return static_cast<int>(index);
        }
    }
    throw CommandError("--set: the dialog has no Ok button to press");
}

}  // namespace quillet::app
