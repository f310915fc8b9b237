/*
 * Turns the host's menu and dialog records into the UI's model and copies edited field texts back.
 * DialogFromRecords leaves out records of a type KindOf does not know, so an item's index can
 * differ from its record's; recordOf carries the mapping. WriteBackDialog needs that mapping and
 * the same records in the same order, since it finds a field's old text in the records themselves.
 */
#include "editor/hosting/ui_conversion.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace quillet::hosting {
namespace {

// A record's text, which need not end in a NUL inside its array.
std::string_view RecordText(const FarMenuItemEx &record) {
    return {record.Text, strnlen(record.Text, sizeof record.Text)};
}

std::string_view RecordText(const FarDialogItem &record) {
    return {record.Data, strnlen(record.Data, sizeof record.Data)};
}

// A separator has no record type of its own: it is a DI_TEXT with a flag set. A nullopt makes
// DialogFromRecords drop the record.
std::optional<DialogItemKind> KindOf(const FarDialogItem &record) {
    switch (record.Type) {
    case DI_TEXT:
        return (record.Flags & DIF_SEPARATOR) != 0 ? DialogItemKind::Separator
                                                   : DialogItemKind::Text;
    case DI_EDIT: return DialogItemKind::Edit;
    case DI_BUTTON: return DialogItemKind::Button;
    case DI_DOUBLEBOX: return DialogItemKind::Frame;
    default: return std::nullopt;
    }
}

DialogItem ItemOf(const FarDialogItem &record, DialogItemKind kind) {
    DialogItem item;
    item.kind = kind;
    item.x1 = record.X1;
    item.y1 = record.Y1;
    item.x2 = record.X2;
    item.y2 = record.Y2;
    item.text = RecordText(record);
    item.focused = record.Focus != 0;
    item.defaultButton = record.DefaultButton != 0;
    item.centreGroup = (record.Flags & DIF_CENTERGROUP) != 0;
    return item;
}

}  // namespace

MenuRequest MenuFromRecords(std::span<const FarMenuItemEx> records, uint32_t flags) {
    MenuRequest request;
    request.wraps = (flags & FMENU_WRAPMODE) != 0;
    for (const FarMenuItemEx &record : records)
        request.items.push_back({std::string(RecordText(record))});
    return request;
}

RecordedDialog DialogFromRecords(std::span<const FarDialogItem> records, const DialogPlace &place,
                                 size_t fieldRoom) {
    RecordedDialog dialog;
    dialog.request.x1 = place.x1;
    dialog.request.y1 = place.y1;
    dialog.request.x2 = place.x2;
    dialog.request.y2 = place.y2;
    // Even kUnlimitedFieldRoom comes down to kWholeField here; the copy in WriteBackDialog relies
    // on this bound.
    dialog.request.fieldRoom = std::min(fieldRoom, kWholeField);
    for (size_t index = 0; index < records.size(); ++index) {
        const std::optional<DialogItemKind> kind = KindOf(records[index]);
        if (!kind) continue;
        dialog.request.items.push_back(ItemOf(records[index], *kind));
        // Pushed together with its item, so that items[i] and recordOf[i] stay a pair: of three
        // records with the second unknown, recordOf is {0, 2}.
        dialog.recordOf.push_back(index);
    }
    return dialog;
}

// Works in two passes: the first checks every changed field and may throw, the second only writes,
// so a refusal leaves all records as they were.
int WriteBackDialog(const RecordedDialog &dialog, int closedBy, std::span<FarDialogItem> records) {
    const std::vector<DialogItem> &items = dialog.request.items;
    std::vector<size_t> changed;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].kind != DialogItemKind::Edit) continue;
        const FarDialogItem &record = records[dialog.recordOf[i]];
        // Compared before the checks, so a field left alone is not refused even if its text is
        // longer than fieldRoom.
        if (items[i].text == RecordText(record)) continue;
        if (items[i].text.find('\0') != std::string::npos) {
            throw FieldRefused("dialog item " + std::to_string(dialog.recordOf[i]) +
                               ": a text holding a NUL byte would end there in its field");
        }
        if (items[i].text.size() > dialog.request.fieldRoom) {
            throw FieldRefused("dialog item " + std::to_string(dialog.recordOf[i]) +
                               ": a text of " + std::to_string(items[i].text.size()) +
                               " bytes does not fit the " +
                               std::to_string(dialog.request.fieldRoom) + " bytes its field takes");
        }
        changed.push_back(i);
    }
    for (size_t i : changed) {
        FarDialogItem &record = records[dialog.recordOf[i]];
        // Clearing the whole array ends the new text with a NUL and removes the old tail: "ab"
        // copied over "hello" alone would read "abllo".
        std::memset(record.Data, 0, sizeof record.Data);
        std::memcpy(record.Data, items[i].text.data(), items[i].text.size());
    }
    // closedBy counts model items, the result counts records: with recordOf {0, 2}, 1 gives 2.
    // Changed texts are written even when this gives -1.
    if (closedBy < 0 || static_cast<size_t>(closedBy) >= items.size()) return -1;
    return static_cast<int>(dialog.recordOf[static_cast<size_t>(closedBy)]);
}

}  // namespace quillet::hosting
