#include "editor/app/plugin_facts/kind_labels.h"

#include "editor/app/item_label.h"

namespace quillet::app {

std::string BeginMarkerShownBy(std::string_view label) {
    const std::string shown = ShownLabel(label);
    return shown.substr(0, shown.find(" ... "));
}

}  // namespace quillet::app
