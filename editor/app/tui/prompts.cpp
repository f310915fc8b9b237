#include "editor/app/tui/prompts.h"

#include <vector>

#include "editor/hosting/host_ui.h"
#include "editor/app/tui/dialog_window.h"

namespace quillet::app::tui {
namespace {

constexpr int kWidth = 64;  // the frame is 4 cells narrower, the fields 8

FarDialogItem Item(int type, int x1, int y1, int x2, int y2, const std::string &text,
                   uint32_t flags = 0) {
    FarDialogItem item{};
    item.Type = type;
    item.X1 = x1;
    item.Y1 = y1;
    item.X2 = x2;
    item.Y2 = y2;
    item.Flags = flags;
    hosting::SetItemText(item, text);
    return item;
}

// A frame with a label and a field, `extra` items on the `extraRows` rows
// after them, a separator and the buttons (the first one the default).
struct PromptItems {
    std::vector<FarDialogItem> items;
    size_t field = 0;
    int height = 0;
};

PromptItems Prompt(const std::string &title, const std::string &label, const std::string &text,
                   const std::vector<FarDialogItem> &extra, int extraRows,
                   const std::string &okLabel) {
    PromptItems prompt;
    const int bottom = 6 + extraRows;
    prompt.height = bottom + 2;
    auto &items = prompt.items;
    items.push_back(Item(DI_DOUBLEBOX, 3, 1, kWidth - 4, bottom, title));
    items.push_back(Item(DI_TEXT, 5, 2, 0, 2, label));
    prompt.field = items.size();
    items.push_back(Item(DI_EDIT, 5, 3, kWidth - 6, 3, text));
    items.back().Focus = 1;
    items.insert(items.end(), extra.begin(), extra.end());
    items.push_back(Item(DI_TEXT, 0, bottom - 2, 0, bottom - 2, "", DIF_SEPARATOR));
    items.push_back(Item(DI_BUTTON, 0, bottom - 1, 0, bottom - 1, okLabel, DIF_CENTERGROUP));
    items.back().DefaultButton = 1;
    items.push_back(Item(DI_BUTTON, 0, bottom - 1, 0, bottom - 1, "Cancel", DIF_CENTERGROUP));
    return prompt;
}

// The field's text when the first button (or Enter) closed the dialog.
std::optional<std::string> Run(PromptItems &prompt, const std::function<void()> &redrawBehind) {
    hosting::DialogRequest request;
    request.x2 = kWidth;
    request.y2 = prompt.height;
    request.items = prompt.items;
    const int closedBy = RunDialogWindow(request, redrawBehind);
    redrawBehind();
    if (closedBy < 0 || closedBy != static_cast<int>(prompt.items.size()) - 2) return std::nullopt;
    return std::string(hosting::ItemText(prompt.items[prompt.field]));
}

// The search's check boxes from `row` on, as `options` has them.
std::vector<FarDialogItem> SearchBoxes(int row, const SearchOptions &options) {
    std::vector<FarDialogItem> boxes = {
        Item(DI_TEXT, 0, row, 0, row, "", DIF_SEPARATOR),
        Item(kCheckBoxItem, 5, row + 1, 0, row + 1, "&Case sensitive"),
        Item(kCheckBoxItem, 5, row + 2, 0, row + 2, "&Reverse search"),
    };
    boxes[1].Selected = options.caseSensitive ? 1 : 0;
    boxes[2].Selected = options.reverse ? 1 : 0;
    return boxes;
}

SearchOptions OptionsOf(const FarDialogItem *caseBox) {
    SearchOptions options;
    options.caseSensitive = caseBox[0].Selected != 0;
    options.reverse = caseBox[1].Selected != 0;
    return options;
}

}  // namespace

std::optional<SearchRequest> AskSearch(const SearchRequest &last,
                                       const std::function<void()> &redrawBehind) {
    PromptItems prompt = Prompt("Search", "Search &for", last.text,
                                SearchBoxes(4, last.options), 3, "&Search");
    prompt.items[prompt.field].Flags |= kSelectedOnEntry;
    const std::optional<std::string> text = Run(prompt, redrawBehind);
    if (!text) return std::nullopt;
    return SearchRequest{*text, OptionsOf(&prompt.items[prompt.field + 2])};
}

std::optional<ReplaceRequest> AskReplace(const ReplaceRequest &last,
                                         const std::function<void()> &redrawBehind) {
    std::vector<FarDialogItem> extra = {
        Item(DI_TEXT, 5, 4, 0, 4, "Replace &with"),
        Item(DI_EDIT, 5, 5, kWidth - 6, 5, last.replacement),
    };
    const std::vector<FarDialogItem> boxes = SearchBoxes(6, last.search.options);
    extra.insert(extra.end(), boxes.begin(), boxes.end());
    PromptItems prompt =
        Prompt("Replace", "Search &for", last.search.text, extra, 5, "&Replace");
    prompt.items[prompt.field].Flags |= kSelectedOnEntry;
    const std::optional<std::string> text = Run(prompt, redrawBehind);
    if (!text) return std::nullopt;
    ReplaceRequest request;
    request.search = {*text, OptionsOf(&prompt.items[prompt.field + 4])};
    request.replacement = hosting::ItemText(prompt.items[prompt.field + 2]);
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
