/*
 * Lets the user edit the comment kinds' markers in a host dialog and stores the result. Marker
 * text travels from the loaded kinds through a local copy of the row template into the host's
 * items, and comes back from those items only after Ok. The local rows merely point at the kinds'
 * buffers, so these must stay alive until the rows are widened.
 */
#include "config/config_dialog.h"

#include <cstring>

#include "plugin/entry_points.h"
#include "plugin/host_state.h"
#include "settings/comment_kinds.h"

namespace {

// Takes a marker from a field's text: at most 24 characters, nothing else
// changed. The host's Data need not hold a NUL; no byte past it is read.
void TakeMarker(char (&marker)[kMarkerSize], const char (&data)[kDialogItemDataSize]) {
    // One byte stays reserved for the NUL: a 30-character field gives length 24, and the
    // terminator lands in marker[24].
    const size_t length = strnlen(data, kMarkerSize - 1);
    std::memcpy(marker, data, length);
    marker[length] = '\0';
}

}  // namespace

void ExpandDialogRows(const DialogRow *rows, FarDialogItem *items, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        const DialogRow &row = rows[i];
        FarDialogItem &item = items[i];
        item.Type = row.Type;
        item.X1 = row.X1;
        item.Y1 = row.Y1;
        item.X2 = row.X2;
        item.Y2 = row.Y2;
        item.Focus = row.Focus;
        item.Selected = row.Selected;
        item.Flags = row.Flags;
        item.DefaultButton = row.DefaultButton;
        // The caller's items may be uninitialised and memcpy brings no terminator, so the NUL is
        // written separately.
        const size_t length = strnlen(row.Data, kDialogItemDataSize - 1);
        std::memcpy(item.Data, row.Data, length);
        item.Data[length] = '\0';
    }
}

void RunConfigDialog() {
    CommentKind kinds[kCommentKindCount];
    for (int32_t n = 0; n < kCommentKindCount; ++n) LoadCommentKind(n, &kinds[n]);

    DialogRow rows[kConfigDialogRowCount];
    std::memcpy(rows, ConfigDialogTemplate, sizeof rows);
    for (int32_t n = 0; n < kCommentKindCount; ++n) {
        // Kind 0 fills rows 2 and 4, kind 3 rows 14 and 16.
        rows[BeginFieldRow(n)].Data = kinds[n].BeginMarker;
        rows[EndFieldRow(n)].Data = kinds[n].EndMarker;
    }

    FarDialogItem items[kConfigDialogRowCount];
    ExpandDialogRows(rows, items, kConfigDialogRowCount);

    const int closedBy = HostServices.Dialog(HostServices.ModuleNumber, -1, -1, kConfigDialogWidth,
                                             kConfigDialogHeight, nullptr, items,
                                             kConfigDialogRowCount);
    // Any other result, Cancel's row 19 included, leaves the stored kinds as they were.
    if (closedBy != kConfigDialogOkRow) return;

    for (int32_t n = 0; n < kCommentKindCount; ++n) {
        TakeMarker(kinds[n].BeginMarker, items[BeginFieldRow(n)].Data);
        TakeMarker(kinds[n].EndMarker, items[EndFieldRow(n)].Data);
        SaveCommentKind(n, &kinds[n]);
    }
}

int HOSTAPI Configure(int ItemNumber) {
    if (ItemNumber == 0 && PluginIsBound()) RunConfigDialog();
    return 0;
}
