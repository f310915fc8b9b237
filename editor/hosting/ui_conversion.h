#pragma once
// The interface's menu and dialog records turned into the UI's model, and
// the dialog's answers written back into the records.
#include <cstddef>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/hosting/ui_model.h"
#include "host/dialog_records.h"
#include "host/menu_records.h"

namespace quillet::hosting {

// A field's text that its record cannot take whole: longer than the
// field's room, or holding a NUL, where the plug-in would take it as ended.
class FieldRefused : public std::runtime_error {
public:
    explicit FieldRefused(const std::string &message) : std::runtime_error(message) {}
};

// One model item per record; the menu's wrap flag kept.
MenuRequest MenuFromRecords(std::span<const FarMenuItemEx> records, uint32_t flags);

// The most an edit field's record takes: its Data less the NUL.
constexpr size_t kWholeField = kDialogItemDataSize - 1;

struct DialogPlace {
    int x1 = -1, y1 = -1, x2 = 0, y2 = 0;
};

// The model of a dialog and, for each of its items, the record it came from:
// records of a type the UI does not know are left out of the model.
struct RecordedDialog {
    DialogRequest request;
    std::vector<size_t> recordOf;
};

// `fieldRoom` is the most bytes a field may take, held to kWholeField.
RecordedDialog DialogFromRecords(std::span<const FarDialogItem> records, const DialogPlace &place,
                                 size_t fieldRoom);

// Writes every edit field's text that the UI changed into its record, and
// gives the record index of the item that closed the dialog (-1 when none
// did). Throws FieldRefused, writing nothing, when a changed text is longer
// than the field's room or holds a NUL: it is never cut.
int WriteBackDialog(const RecordedDialog &dialog, int closedBy, std::span<FarDialogItem> records);

}  // namespace quillet::hosting
