#pragma once
// The configuration dialog that edits the four kinds' markers.
#include <cstdint>

#include "host/dialog_records.h"

// One compact row of a dialog template; widened into the host's
// FarDialogItem only while the dialog runs.
struct DialogRow {
    uint8_t Type;
    uint8_t X1;
    uint8_t Y1;
    uint8_t X2;
    uint8_t Y2;
    uint8_t Focus;
    int32_t Selected;
    uint32_t Flags;
    uint8_t DefaultButton;
    const char *Data;
};

constexpr int kConfigDialogRowCount = 20;
constexpr int kConfigDialogOkRow = 18;
constexpr int kConfigDialogWidth = 60;
constexpr int kConfigDialogHeight = 12;

// The dialog's rows: frame, four lines of "begin"/"end" labels and fields,
// separator, Ok and Cancel.
extern const DialogRow ConfigDialogTemplate[kConfigDialogRowCount];

// Item index of kind n's begin and end fields.
constexpr int BeginFieldRow(int kindNumber) { return 2 + 4 * kindNumber; }
constexpr int EndFieldRow(int kindNumber) { return 4 + 4 * kindNumber; }

// Widens count rows into items; a count of 0 or less fills nothing. A row
// text longer than an item's Data holds is cut to fit.
void ExpandDialogRows(const DialogRow *rows, FarDialogItem *items, int32_t count);

// Loads the kinds, runs the host's dialog and, on Ok, saves all four.
void RunConfigDialog();
