#include "editor/app/cli/command_line_answers.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/app/command_error.h"
#include "editor/app/host/item_label.h"

namespace quillet::app {
namespace {

// A field's place as the dialog's labels tell it: "N. begin:" before kind
// N's begin marker, "end:" before its end marker.
struct FieldPlace {
    int kind = 0;
    bool end = false;
};

std::optional<FieldPlace> LabelledPlace(std::string_view label, int currentKind) {
    if (label == "end:") {
        if (currentKind == 0) return std::nullopt;
        return FieldPlace{currentKind, true};
    }
    const size_t dot = label.find(". begin:");
    if (dot == 0 || dot == std::string_view::npos || dot + 8 != label.size() ||
        label.substr(0, dot).find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    int kind = 0;
    std::from_chars(label.data(), label.data() + dot, kind);
    return FieldPlace{kind, false};
}

// The place of every edit field, by the label just before it; a dialog
// without such labels holds kind 1's begin and end markers, then kind 2's,
// and so on.
std::vector<std::pair<size_t, FieldPlace>> FieldPlaces(std::span<const hosting::DialogItem> items) {
    std::vector<std::pair<size_t, FieldPlace>> labelled;
    std::vector<std::pair<size_t, FieldPlace>> inOrder;
    std::optional<FieldPlace> pending;
    int currentKind = 0;
    for (size_t index = 0; index < items.size(); ++index) {
        const hosting::DialogItem &item = items[index];
        if (item.kind == hosting::DialogItemKind::Text ||
            item.kind == hosting::DialogItemKind::Separator) {
            pending = LabelledPlace(ShownLabel(item.text), currentKind);
            if (pending && !pending->end) currentKind = pending->kind;
        } else if (item.kind == hosting::DialogItemKind::Edit) {
            const int seen = static_cast<int>(inOrder.size());
            inOrder.push_back({index, {seen / 2 + 1, seen % 2 == 1}});
            if (pending) labelled.push_back({index, *pending});
            pending.reset();
        }
    }
    return labelled.empty() ? inOrder : labelled;
}

size_t FieldItem(std::span<const hosting::DialogItem> items, const MarkerSetting &setting) {
    for (const auto &[index, place] : FieldPlaces(items))
        if (place.kind == setting.kind && place.end == setting.end) return index;
    return std::string::npos;
}

int KindsInDialog(std::span<const hosting::DialogItem> items) {
    int most = 0;
    for (const auto &[index, place] : FieldPlaces(items)) most = std::max(most, place.kind);
    return most;
}

}  // namespace

std::string MenuTooShort(int kind, size_t items) {
    return "--kind " + std::to_string(kind) + ": there is no item " + std::to_string(kind) +
           " (the menu's items are 1 to " + std::to_string(items) + ")";
}

int CommandLineAnswers::Menu(const hosting::MenuRequest &request) {
    std::vector<std::string> labels;
    for (const hosting::MenuItem &item : request.items) labels.push_back(item.text);
    menuLabels_ = std::move(labels);
    if (menuAnswer_ < 0) return -1;
    if (static_cast<size_t>(menuAnswer_) >= request.items.size()) {
        throw CommandError(MenuTooShort(menuAnswer_ + 1, request.items.size()));
    }
    return menuAnswer_;
}

int CommandLineAnswers::Dialog(hosting::DialogRequest &request) {
    for (const MarkerSetting &setting : settings_) {
        const std::string name = "--set " + std::to_string(setting.kind) + "." +
                                 (setting.end ? "end" : "begin");
        const size_t index = FieldItem(request.items, setting);
        if (index == std::string::npos) {
            throw CommandError(name + ": there is no item " + std::to_string(setting.kind) +
                               " (the dialog's items are 1 to " +
                               std::to_string(KindsInDialog(request.items)) + ")");
        }
        // The field takes so many bytes: a longer text is refused, never cut.
        if (setting.text.size() > request.fieldRoom) {
            throw CommandError(name + ": the text is " + std::to_string(setting.text.size()) +
                               " bytes long; the field takes at most " +
                               std::to_string(request.fieldRoom));
        }
        request.items[index].text = setting.text;
    }
    for (size_t index = 0; index < request.items.size(); ++index) {
        const hosting::DialogItem &item = request.items[index];
        if (item.kind == hosting::DialogItemKind::Button && ShownLabel(item.text) == "Ok") {
            dialogAnswered_ = true;
            return static_cast<int>(index);
        }
    }
    throw CommandError("--set: the dialog has no Ok button to press");
}

}  // namespace quillet::app
