/*
 * Builds small one-field dialogs as lists of items, runs them, and reads the answers back out of
 * the same items. Prompt lays out the common parts around whatever extra items a question needs,
 * Run shows the dialog and tells the first button from every other way of closing it, and each Ask
 * function turns the items into its result. Answers are found by their position in the list, so
 * the order in which items are added and the offsets used to read them have to change together.
 */
#include "editor/app/tui/prompts.h"

#include <vector>

#include "editor/app/tui/dialog_window.h"
#include "editor/hosting/ui_model.h"

namespace quillet::app::tui {
namespace {

using hosting::DialogItem;
using Kind = hosting::DialogItemKind;

constexpr int kWidth = 64;  // the frame is 4 cells narrower, the fields 8

DialogItem Item(Kind kind, int x1, int y1, int x2, int y2, const std::string &text) {
    return {.kind = kind, .x1 = x1, .y1 = y1, .x2 = x2, .y2 = y2, .text = text};
}

// Both x are 0 because centreGroup leaves the placing to the dialog; buttons given the same row
// form one group.
DialogItem CentredButton(int row, const std::string &label) {
    DialogItem button = Item(Kind::Button, 0, row, 0, row, label);
    button.centreGroup = true;
    return button;
}

// A frame with a label and a field, `extra` items on the `extraRows` rows
// after them, a separator and the buttons (the first one the default).
// The fields hold texts of any length.
struct PromptItems {
    hosting::DialogRequest dialog;
    size_t field = 0;
};

// Rows follow from `extraRows`: the search passes 3, so the frame ends at row 9, its extra items
// take rows 4 to 6, the separator row 7 and the buttons row 8. `extraRows` counts rows, not items,
// and has to agree with the rows written in `extra`.
PromptItems Prompt(const std::string &title, const std::string &label, const std::string &text,
                   const std::vector<DialogItem> &extra, int extraRows,
                   const std::string &okLabel) {
    PromptItems prompt;
    const int bottom = 6 + extraRows;
    prompt.dialog.x2 = kWidth;
    prompt.dialog.y2 = bottom + 2;
    auto &items = prompt.dialog.items;
    items.push_back(Item(Kind::Frame, 3, 1, kWidth - 4, bottom, title));
    items.push_back(Item(Kind::Text, 5, 2, 0, 2, label));
    // Taken just before the field is added, so it is the field's own index; the offsets given to
    // ItemAfterField count from here.
    prompt.field = items.size();
    items.push_back(Item(Kind::Edit, 5, 3, kWidth - 6, 3, text));
    items.back().focused = true;
    items.insert(items.end(), extra.begin(), extra.end());
    items.push_back(Item(Kind::Separator, 0, bottom - 2, 0, bottom - 2, ""));
    items.push_back(CentredButton(bottom - 1, okLabel));
    items.back().defaultButton = true;
    // The two buttons have to stay the last items, the accepting one first, as Run finds it by
    // counting back from the end.
    items.push_back(CentredButton(bottom - 1, "Cancel"));
    return prompt;
}

// `step` counts items in the list, not rows on the screen; 0 is the field itself.
const DialogItem &ItemAfterField(const PromptItems &prompt, size_t step) {
    return prompt.dialog.items[prompt.field + step];
}

// The field's text when the first button (or Enter) closed the dialog.
std::optional<std::string> Run(PromptItems &prompt, const std::function<void()> &redrawBehind) {
    // The dialog leaves what was typed and ticked in the request's items, so they are read only
    // after this call.
    const int closedBy = RunDialogWindow(prompt.dialog, redrawBehind);
    redrawBehind();
    // With no extra items there are six in all, and the accepting button is index 4. Accepting an
    // empty field gives an empty string, which callers can tell from the nothing of a cancelled
    // dialog.
    const int okButton = static_cast<int>(prompt.dialog.items.size()) - 2;
    if (closedBy < 0 || closedBy != okButton) return std::nullopt;
    return ItemAfterField(prompt, 0).text;
}

// The search's check boxes from `row` on, as `options` has them.
std::vector<DialogItem> SearchBoxes(int row, const SearchOptions &options) {
    // The separator comes first, so the check boxes are entries 1 and 2 here; a caller's offset
    // for OptionsOf has to skip it.
    std::vector<DialogItem> boxes = {
        Item(Kind::Separator, 0, row, 0, row, ""),
        Item(Kind::CheckBox, 5, row + 1, 0, row + 1, "&Case sensitive"),
        Item(Kind::CheckBox, 5, row + 2, 0, row + 2, "&Reverse search"),
    };
    boxes[1].checked = options.caseSensitive;
    boxes[2].checked = options.reverse;
    return boxes;
}

// The options as the check boxes after the field's `step` items left them.
SearchOptions OptionsOf(const PromptItems &prompt, size_t step) {
    SearchOptions options;
    options.caseSensitive = ItemAfterField(prompt, step).checked;
    options.reverse = ItemAfterField(prompt, step + 1).checked;
    return options;
}

// For prompts that open with the last text: the whole of it starts selected. AskGoTo and AskSaveAs
// do without this.
void SelectFieldOnEntry(PromptItems &prompt) {
    prompt.dialog.items[prompt.field].selectOnEntry = true;
}

}  // namespace

std::optional<SearchRequest> AskSearch(const SearchRequest &last,
                                       const std::function<void()> &redrawBehind) {
    PromptItems prompt = Prompt("Search", "Search &for", last.text,
                                SearchBoxes(4, last.options), 3, "&Search");
    SelectFieldOnEntry(prompt);
    const std::optional<std::string> text = Run(prompt, redrawBehind);
    if (!text) return std::nullopt;
    // After the field come the separator at 1, the case box at 2 and the reverse box at 3.
    return SearchRequest{*text, OptionsOf(prompt, 2)};
}

std::optional<ReplaceRequest> AskReplace(const ReplaceRequest &last,
                                         const std::function<void()> &redrawBehind) {
    std::vector<DialogItem> extra = {
        Item(Kind::Text, 5, 4, 0, 4, "Replace &with"),
        Item(Kind::Edit, 5, 5, kWidth - 6, 5, last.replacement),
    };
    // These boxes start two rows lower than in the search, below the replacement's label and
    // field; hence 5 extra rows, 4 to 8.
    const std::vector<DialogItem> boxes = SearchBoxes(6, last.search.options);
    extra.insert(extra.end(), boxes.begin(), boxes.end());
    PromptItems prompt =
        Prompt("Replace", "Search &for", last.search.text, extra, 5, "&Replace");
    SelectFieldOnEntry(prompt);
    const std::optional<std::string> text = Run(prompt, redrawBehind);
    if (!text) return std::nullopt;
    ReplaceRequest request;
    // The replacement's label is at 1, its field at 2 and the separator at 3, so the check boxes
    // are at 4 and 5.
    request.search = {*text, OptionsOf(prompt, 4)};
    request.replacement = ItemAfterField(prompt, 2).text;
    return request;
}

std::optional<std::string> AskGoTo(const std::function<void()> &redrawBehind) {
    PromptItems prompt = Prompt("Go to", "&Line, or LINE:COLUMN", "", {}, 0, "&Go");
    return Run(prompt, redrawBehind);
}

std::optional<std::string> AskSaveAs(const std::string &path, const std::string &title,
                                     const std::function<void()> &redrawBehind) {
    PromptItems prompt = Prompt(title, "Save the text &as", path, {}, 0, "&Save");
    return Run(prompt, redrawBehind);
}

}  // namespace quillet::app::tui
