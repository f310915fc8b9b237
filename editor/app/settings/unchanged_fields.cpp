#include "editor/app/settings/unchanged_fields.h"

#include <algorithm>

namespace quillet::app {

int UnchangedFields::Dialog(const hosting::DialogRequest &request) {
    std::vector<std::string> shown;
    for (const FarDialogItem &item : request.items) shown.emplace_back(hosting::ItemText(item));
    const int closedBy = ui_.Dialog(request);
    for (size_t i = 0; i < request.items.size(); ++i) {
        const FarDialogItem &item = request.items[i];
        if (item.Type != DI_EDIT) continue;
        std::string now(hosting::ItemText(item));
        (now == shown[i] ? unchanged_ : typed_).push_back(std::move(now));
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
