#include "config/config_dialog.h"

// Edit rows carry no text here: each run points them at the loaded markers.
const DialogRow ConfigDialogTemplate[kConfigDialogRowCount] = {
    {DI_DOUBLEBOX, 3, 1, 56, 10, 0, 0, 0, 0, "Quillet Configuration"},
    {DI_TEXT, 5, 3, 0, 0, 0, 0, DIF_BOXCOLOR, 0, "&1. begin:"},
    {DI_EDIT, 15, 3, 25, 0, 0, 0, DIF_LEFTTEXT, 0, ""},
    {DI_TEXT, 27, 3, 0, 0, 0, 0, DIF_BOXCOLOR, 0, "end:"},
    {DI_EDIT, 32, 3, 42, 0, 0, 0, DIF_LEFTTEXT, 0, ""},
    {DI_TEXT, 5, 4, 0, 0, 0, 0, DIF_BOXCOLOR, 0, "&2. begin:"},
    {DI_EDIT, 15, 4, 25, 0, 0, 0, DIF_LEFTTEXT, 0, ""},
    {DI_TEXT, 27, 4, 0, 0, 0, 0, DIF_BOXCOLOR, 0, "end:"},
    {DI_EDIT, 32, 4, 42, 0, 0, 0, DIF_LEFTTEXT, 0, ""},
    {DI_TEXT, 5, 5, 0, 0, 0, 0, DIF_BOXCOLOR, 0, "&3. begin:"},
    {DI_EDIT, 15, 5, 25, 0, 0, 0, DIF_LEFTTEXT, 0, ""},
    {DI_TEXT, 27, 5, 0, 0, 0, 0, DIF_BOXCOLOR, 0, "end:"},
    {DI_EDIT, 32, 5, 42, 0, 0, 0, DIF_LEFTTEXT, 0, ""},
    {DI_TEXT, 5, 6, 0, 0, 0, 0, DIF_BOXCOLOR, 0, "&4. begin:"},
    {DI_EDIT, 15, 6, 25, 0, 0, 0, DIF_LEFTTEXT, 0, ""},
    {DI_TEXT, 27, 6, 0, 0, 0, 0, DIF_BOXCOLOR, 0, "end:"},
    {DI_EDIT, 32, 6, 42, 0, 0, 0, DIF_LEFTTEXT, 0, ""},
    {DI_TEXT, 3, 8, 0, 0, 0, 0, DIF_SEPARATOR | DIF_BOXCOLOR, 0, ""},
    {DI_BUTTON, 0, 9, 0, 0, 0, 0, DIF_CENTERGROUP, 1, "&Ok"},
    {DI_BUTTON, 0, 9, 0, 0, 1, 0, DIF_CENTERGROUP, 0, "&Cancel"},
};
