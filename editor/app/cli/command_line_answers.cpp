/*
 * Stands in for a user at the menu and the dialog, with answers set beforehand from the command
 * line. The menu call records the labels it was given and returns the preset item; the dialog call
 * writes the settings into the request's items and returns the index of the Ok button. An answer
 * that does not fit what is shown ends in a CommandError. Answers must be set before the call that
 * uses them.
 */
#include "editor/app/cli/command_line_answers.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/app/command_error.h"
#include "editor/app/item_label.h"
#include "editor/app/plugin_facts/marker_fields.h"

namespace quillet::app {
namespace {

// The result points into fields, so it is valid only while that vector lives unchanged; null means
// no such field.
const MarkerField *FieldOf(const std::vector<MarkerField> &fields, const MarkerSetting &setting) {
    for (const MarkerField &field : fields)
        if (field.kind == setting.kind && field.end == setting.end) return &field;
    return nullptr;
}

// Gives the highest kind number, not a count of fields; 0 when there are none.
int KindsIn(const std::vector<MarkerField> &fields) {
    int most = 0;
    for (const MarkerField &field : fields) most = std::max(most, field.kind);
    return most;
}

}  // namespace

std::string MenuTooShort(int kind, size_t items) {
    return "--kind " + std::to_string(kind) + ": there is no item " + std::to_string(kind) +
           " (the menu's items are 1 to " + std::to_string(items) + ")";
}

int CommandLineAnswers::Menu(const hosting::MenuRequest &request) {
    std::vector<std::string> labels;
    for (const hosting::MenuItem &item : request.items) labels.push_back(item.text);
    // Stored before the answer is looked at, so the labels can be read even when the menu is left
    // or the item is refused.
    menuLabels_ = std::move(labels);
    if (menuAnswer_ < 0) return -1;
    // The answer counts from 0 and the message from 1: answer 4 on a four-item menu reports item
    // 5.
    if (static_cast<size_t>(menuAnswer_) >= request.items.size()) {
        throw CommandError(MenuTooShort(menuAnswer_ + 1, request.items.size()));
    }
    return menuAnswer_;
}

int CommandLineAnswers::Dialog(hosting::DialogRequest &request) {
    const std::vector<MarkerField> fields = MarkerFields(request.items);
    for (const MarkerSetting &setting : settings_) {
        const std::string name = "--set " + std::to_string(setting.kind) + "." +
                                 (setting.end ? "end" : "begin");
        const MarkerField *field = FieldOf(fields, setting);
        if (field == nullptr) {
            throw CommandError(name + ": there is no item " + std::to_string(setting.kind) +
                               " (the dialog's items are 1 to " +
                               std::to_string(KindsIn(fields)) + ")");
        }
        const size_t index = field->item;
        // The field takes so many bytes: a longer text is refused, never cut.
        if (setting.text.size() > request.fieldRoom) {
            // Sizes are in bytes, not characters; a text of exactly fieldRoom bytes is accepted.
            throw CommandError(name + ": the text is " + std::to_string(setting.text.size()) +
                               " bytes long; the field takes at most " +
                               std::to_string(request.fieldRoom));
        }
        // Settings apply in order, so a later one for the same field replaces the earlier.
        request.items[index].text = setting.text;
    }
    for (size_t index = 0; index < request.items.size(); ++index) {
        const hosting::DialogItem &item = request.items[index];
        if (item.kind == hosting::DialogItemKind::Button && ShownLabel(item.text) == "Ok") {
            // Set only once every setting has been written and Ok found.
            dialogAnswered_ = true;
            return static_cast<int>(index);
        }
    }
    throw CommandError("--set: the dialog has no Ok button to press");
}

}  // namespace quillet::app
