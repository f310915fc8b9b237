/*
 * Passes menus and dialogs through to the wrapped HostUi and sorts each edit field's final text
 * into left or typed. Both lists grow over all dialogs shown.
 */
#include "editor/app/settings/unchanged_fields.h"

#include <algorithm>

namespace quillet::app {

int UnchangedFields::Dialog(hosting::DialogRequest &request) {
    // Copied beforehand, since the user's edits land in the same items; the comparison goes by
    // index, so the dialog must keep their order.
    std::vector<std::string> shown;
    for (const hosting::DialogItem &item : request.items) shown.push_back(item.text);
    const int closedBy = ui_.Dialog(request);
    for (size_t i = 0; i < request.items.size(); ++i) {
        const hosting::DialogItem &item = request.items[i];
        if (item.kind != hosting::DialogItemKind::Edit) continue;
        (item.text == shown[i] ? unchanged_ : typed_).push_back(item.text);
    }
    return closedBy;
}

std::vector<std::string> UnchangedFields::Texts() const {
    std::vector<std::string> texts;
    for (const std::string &text : unchanged_)
        if (std::find(typed_.begin(), typed_.end(), text) == typed_.end()) texts.push_back(text);
    return texts;
}

}  // namespace quillet::app
