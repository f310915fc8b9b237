#pragma once
// Menus and dialogs as the UI sees them: item kinds, texts and states of the
// UI's own, whatever record a plug-in described them with. The hosting layer
// fills them from the interface's records and writes the answers back; the
// editor's own prompts build them directly.
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace quillet::hosting {

struct MenuItem {
    std::string text;
};

struct MenuRequest {
    int x = -1;  // -1: centred
    int y = -1;
    int maxHeight = 0;  // most items shown at once; 0: as many as fit
    bool wraps = false;  // the cursor goes round from the last item to the first
    std::string title;
    std::string bottom;
    std::vector<MenuItem> items;
};

enum class DialogItemKind {
    Text,       // a label; x1 of -1 centres it
    Separator,  // a line across the row (or the frame holding it), its text centred on it
    Edit,       // a one-line field from x1 to x2
    Button,     // drawn "[ text ]"
    CheckBox,   // drawn "[x] text"
    Frame,      // a double frame from (x1, y1) to (x2, y2), its text as the title
};

// Coordinates are relative to the dialog's corner. An '&' in a text marks
// the next character as the item's hotkey.
struct DialogItem {
    DialogItemKind kind = DialogItemKind::Text;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::string text;
    bool focused = false;        // has the focus when the dialog opens
    bool defaultButton = false;  // pressed by Enter on an item that is no button
    bool centreGroup = false;    // centred with the row's other such items, side by side
    bool checked = false;        // a check box's state
    bool selectOnEntry = false;  // an edit field's text is marked when the dialog opens
};

// No limit on what an edit field holds.
constexpr size_t kUnlimitedFieldRoom = std::numeric_limits<size_t>::max();

struct DialogRequest {
    int x1 = -1, y1 = -1;  // -1: centred, x2/y2 then give the size
    int x2 = 0, y2 = 0;
    std::vector<DialogItem> items;
    // The most bytes an edit field takes: typing more is refused.
    size_t fieldRoom = kUnlimitedFieldRoom;
};

}  // namespace quillet::hosting
