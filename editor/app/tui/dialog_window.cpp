/*
 * Runs a modal dialog: it draws the items, reads a key, and repeats until a button is pressed or
 * Esc ends it. The items are the request's own, so check boxes change there at once, while edited
 * text lives in one EditField per edit item and is copied back when the loop ends. One focus index
 * decides which item a key goes to and how it is drawn. The layout is worked out again at each
 * drawing, so it follows the size of the terminal.
 */
#include "editor/app/tui/dialog_window.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "editor/app/item_label.h"
#include "editor/app/tui/canvas.h"
#include "editor/app/tui/dialog_layout.h"
#include "editor/app/tui/edit_field.h"
#include "editor/app/tui/keys.h"

namespace quillet::app::tui {
namespace {

using hosting::DialogItem;
using hosting::DialogItemKind;

bool Focusable(const DialogItem &item) {
    return item.kind == DialogItemKind::Edit || item.kind == DialogItemKind::Button ||
           item.kind == DialogItemKind::CheckBox;
}

class DialogWindow {
public:
    explicit DialogWindow(hosting::DialogRequest &request)
        : request_(request), items_(request.items) {
        // One slot per item, filled only for edit items, so that an item's index serves for its
        // field and its place in the layout too.
        fields_.resize(items_.size());
        for (size_t i = 0; i < items_.size(); ++i) {
            if (items_[i].kind == DialogItemKind::Edit) {
                fields_[i].emplace(items_[i].text, items_[i].x2 - items_[i].x1 + 1,
                                   request.fieldRoom);
                if (items_[i].selectOnEntry) fields_[i]->SelectAll();
            }
            if (items_[i].focused && Focusable(items_[i]) && focus_ < 0)
                focus_ = static_cast<int>(i);
        }
        // When no item asked for the focus, the first focusable one takes it; if there is none,
        // focus_ stays -1, which the key handling checks for.
        if (focus_ < 0) MoveFocus(1);
    }

    // The texts go back into the request after Esc as well, so a caller that must not take
    // cancelled edits has to look at the result.
    int Run(const std::function<void()> &redrawBehind) {
        const int result = Loop(redrawBehind);
        for (size_t i = 0; i < items_.size(); ++i) {
            if (fields_[i]) items_[i].text = fields_[i]->text();
        }
        return result;
    }

private:
    int Loop(const std::function<void()> &redrawBehind) {
        for (;;) {
            Draw();
            const Key key = ReadKey();
            if (key.Is(KeyCode::Resize)) {
                redrawBehind();
                continue;
            }
            if (key.Is(KeyCode::Escape)) return -1;
            // Alt with a letter ends here whether or not an item answers to it, so it is not typed
            // into a field.
            if (key.alt && key.Is(KeyCode::Text)) {
                if (const std::optional<int> pressed = UseHotkey(key.text[0])) return *pressed;
                continue;
            }
            const bool onButton = focus_ >= 0 && items_[Focus()].kind == DialogItemKind::Button;
            if (key.Is(KeyCode::Enter)) {
                if (onButton) return focus_;
                // Enter in a field or on a check box presses the default button; with none it does
                // nothing.
                if (const int button = DefaultButton(); button >= 0) return button;
                continue;
            }
            if (onButton && key.Is(KeyCode::Text) && key.text == " ") return focus_;
            if (focus_ >= 0 && items_[Focus()].kind == DialogItemKind::CheckBox &&
                key.Is(KeyCode::Text) && key.text == " ") {
                Toggle(items_[Focus()]);
                continue;
            }
            // Up and Down change the focus even in a field, which has one line and no use for
            // them.
            if (key.Is(KeyCode::Tab) || key.Is(KeyCode::Down)) {
                MoveFocus(1);
            } else if (key.Is(KeyCode::BackTab) || key.Is(KeyCode::Up)) {
                MoveFocus(-1);
            } else if (focus_ >= 0 && fields_[Focus()]) {
                Edit(*fields_[Focus()], key);
            }
        }
    }

    size_t Focus() const { return static_cast<size_t>(focus_); }

    static void Toggle(DialogItem &item) { item.checked = !item.checked; }

    static void Edit(EditField &field, const Key &key) {
        switch (key.code) {
        case KeyCode::Left: field.Left(); break;
        case KeyCode::Right: field.Right(); break;
        case KeyCode::Home: field.Home(); break;
        case KeyCode::End: field.End(); break;
        case KeyCode::Backspace: field.Backspace(); break;
        case KeyCode::Delete: field.Delete(); break;
        case KeyCode::Text:
            if (!field.Type(key.text)) beep();
            break;
        case KeyCode::Paste:
            // A field holds one line: the paste's first.
            if (!field.Type(std::string_view(key.text).substr(0, key.text.find_first_of("\r\n"))))
                beep();
            break;
        default: break;
        }
    }

    void MoveFocus(int step) {
        const int count = static_cast<int>(items_.size());
        // With no focus yet, the start lies just outside the list: -1 going forward makes the
        // first step land on item 0, count going back on the last item.
        int at = focus_ < 0 ? (step > 0 ? -1 : count) : focus_;
        for (int tried = 0; tried < count; ++tried) {
            // Adding count keeps the remainder from going negative: from item 0 of 5 a step back
            // gives (0 - 1 + 5) % 5 = 4. The loop makes at most count tries, so it ends in a
            // dialog with nothing to focus, and an empty one does not reach the division.
            at = (at + step + count) % count;
            if (Focusable(items_[static_cast<size_t>(at)])) {
                focus_ = at;
                return;
            }
        }
    }

    int DefaultButton() const {
        for (size_t i = 0; i < items_.size(); ++i) {
            if (items_[i].kind == DialogItemKind::Button && items_[i].defaultButton)
                return static_cast<int>(i);
        }
        return -1;
    }

    // A button's hotkey presses it; a field's focuses it; a label's focuses
    // the field that follows it.
    std::optional<int> UseHotkey(char letter) {
        // The cast through unsigned char is needed because tolower is undefined for negative
        // values, which the bytes of non-ASCII letters can be.
        const char wanted = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
        for (size_t i = 0; i < items_.size(); ++i) {
            if (Hotkey(items_[i].text) != wanted) continue;
            if (items_[i].kind == DialogItemKind::Button) return static_cast<int>(i);
            if (items_[i].kind == DialogItemKind::CheckBox) Toggle(items_[i]);
            // Starting at the item itself covers both cases: a field or check box focuses itself,
            // a label passes on to the next focusable item, which may be a button.
            for (size_t j = i; j < items_.size(); ++j) {
                if (Focusable(items_[j])) {
                    focus_ = static_cast<int>(j);
                    break;
                }
            }
            return std::nullopt;
        }
        return std::nullopt;
    }

    // A label with its hotkey letter marked; gives the cells drawn.
    static int DrawLabel(int y, int x, const std::string &shown, size_t hotkey, attr_t attr) {
        const int cells = DrawText(y, x, shown, COLS, attr);
        // An item without a hotkey comes with npos, which is past any size, so nothing is marked.
        if (hotkey < shown.size()) {
            // The hotkey is a byte offset, but the letter is drawn again at its cell, which
            // differs once wide or multi-byte characters precede it.
            const int at = CellOf(shown, static_cast<int>(hotkey));
            const Glyph glyph = GlyphAt(shown, static_cast<int>(hotkey), at);
            DrawGlyph(y, x + at, shown, static_cast<int>(hotkey), glyph,
                      attr | A_BOLD | A_UNDERLINE);
        }
        return cells;
    }

    // The frame holding row y, for a separator to join.
    const DialogItem *FrameAround(int y) const {
        for (const DialogItem &item : items_) {
            if (item.kind == DialogItemKind::Frame && item.y1 < y && y < item.y2) return &item;
        }
        return nullptr;
    }

    void DrawField(int y, int x, const EditField &field, bool focused) const {
        const attr_t fill = focused ? A_REVERSE : A_UNDERLINE;
        // A marked text stands out of the field: not reversed, in bold.
        const attr_t attr = focused && field.selected() ? A_BOLD : fill;
        FillCells(y, x, field.width(), fill);
        const std::string &text = field.text();
        int cell = 0;
        for (int pos = 0; pos < static_cast<int>(text.size());) {
            const Glyph glyph = GlyphAt(text, pos, cell);
            const int shownAt = cell - field.firstCell();
            // A wide character cut by either edge is left out and the fill shows in its place:
            // with firstCell 3, one that starts at cell 2 would be drawn at -1.
            if (shownAt >= 0 && shownAt + glyph.cells <= field.width()) {
                DrawGlyph(y, x + shownAt, text, pos, glyph, attr);
            }
            cell += glyph.cells;
            pos += glyph.bytes;
        }
    }

    void Draw() {
        const DialogLayout layout =
            LayOutDialog(items_, request_.x1, request_.y1, request_.x2, request_.y2, COLS, LINES);
        for (int y = 0; y < layout.height; ++y)
            FillCells(layout.top + y, layout.left, layout.width, A_NORMAL);
        int cursorY = -1, cursorX = -1;
        for (size_t i = 0; i < items_.size(); ++i) {
            const DialogItem &item = items_[i];
            const ItemPlace &place = layout.places[i];
            const int y = layout.top + place.y;
            const int x = layout.left + place.x;
            const bool focused = static_cast<int>(i) == focus_;
            const std::string &text = item.text;
            switch (item.kind) {
            case DialogItemKind::Frame:
                DrawFrame(y, x, item.y2 - item.y1 + 1, place.width, true);
                DrawCentredTitle(y, x, place.width, text, A_BOLD);
                break;
            case DialogItemKind::Separator: {
                const DialogItem *frame = FrameAround(item.y1);
                const int left = frame != nullptr ? frame->x1 : place.x;
                // A frame from x1 = 3 to x2 = 72 gives a line of 70 cells, borders included, so
                // its ends meet them. Without a frame the line keeps the item's x as a margin on
                // both sides: a dialog 76 wide with x 5 gives 66.
                const int width =
                    frame != nullptr ? frame->x2 - frame->x1 + 1 : layout.width - 2 * place.x;
                DrawSeparator(y, layout.left + left, width, frame != nullptr);
                DrawCentredTitle(y, layout.left + left, width, text, A_NORMAL);
                break;
            }
            case DialogItemKind::Text:
                DrawLabel(y, x, ShownLabel(text), HotkeyOffset(text), A_NORMAL);
                break;
            case DialogItemKind::Edit:
                DrawField(y, x, *fields_[i], focused);
                if (focused) {
                    cursorY = y;
                    cursorX = x + fields_[i]->cursorColumn();
                }
                break;
            case DialogItemKind::Button: {
                const attr_t attr =
                    (focused ? A_REVERSE : A_NORMAL) | (item.defaultButton ? A_BOLD : 0);
                // The offset counts in the bare label, so it moves by the two bytes of "[ ". npos
                // must pass unchanged, as npos + 2 would wrap round to 1 and mark the space after
                // the bracket.
                const size_t hotkey = HotkeyOffset(text);
                DrawLabel(y, x, ButtonFace(item),
                          hotkey == std::string_view::npos ? hotkey : hotkey + 2, attr);
                break;
            }
            case DialogItemKind::CheckBox: {
                const size_t hotkey = HotkeyOffset(text);
                const std::string face =
                    std::string(item.checked ? "[x] " : "[ ] ") + ShownLabel(text);
                DrawLabel(y, x, face, hotkey == std::string_view::npos ? hotkey : hotkey + 4,
                          focused ? A_REVERSE : A_NORMAL);
                break;
            }
            }
        }
        // The cursor is placed after all items are drawn, because drawing moves it; it is hidden
        // unless an edit field has the focus.
        curs_set(cursorY >= 0 ? 1 : 0);
        if (cursorY >= 0) move(cursorY, cursorX);
        refresh();
    }

    const hosting::DialogRequest &request_;
    std::vector<DialogItem> &items_;
    std::vector<std::optional<EditField>> fields_;
    int focus_ = -1;
};

}  // namespace

int RunDialogWindow(hosting::DialogRequest &request, const std::function<void()> &redrawBehind) {
    const int previousCursor = curs_set(1);
    DialogWindow window(request);
    const int result = window.Run(redrawBehind);
    // curs_set gives ERR where the terminal cannot change the cursor, and then there is nothing to
    // put back.
    if (previousCursor != ERR) curs_set(previousCursor);
    return result;
}

}  // namespace quillet::app::tui
