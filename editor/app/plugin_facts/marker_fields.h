#pragma once
// Which edit field of the Quillet plug-in's configuration dialog holds which
// marker, as the dialog's labels tell it: "N. begin:" stands before kind N's
// begin marker, "end:" before its end marker. A dialog without such labels
// holds kind 1's begin and end markers, then kind 2's, and so on.
#include <cstddef>
#include <span>
#include <vector>

#include "editor/hosting/ui_model.h"

namespace quillet::app {

struct MarkerField {
    size_t item = 0;  // index in the dialog's items
    int kind = 0;     // from 1
    bool end = false;
};

// The dialog's marker fields, in the order of its items.
std::vector<MarkerField> MarkerFields(std::span<const hosting::DialogItem> items);

}  // namespace quillet::app
