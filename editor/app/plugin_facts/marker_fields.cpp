/*
 * Walks the dialog's items once and builds two answers side by side: edit fields tagged by the
 * label before them, and edit fields numbered by their order. The labelled answer is used as soon
 * as it holds one field.
 */
#include "editor/app/plugin_facts/marker_fields.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "editor/app/item_label.h"

namespace quillet::app {
namespace {

std::optional<MarkerField> LabelledField(std::string_view label, int currentKind) {
    if (label == "end:") {
        // An end label carries no number, so it belongs to the last begin label seen; before any,
        // it tags nothing.
        if (currentKind == 0) return std::nullopt;
        return MarkerField{0, currentKind, true};
    }
    constexpr std::string_view kBegin = ". begin:";
    const size_t dot = label.find(kBegin);
    // Only digits may precede the suffix and nothing may follow it: "12. begin:" has its dot at 2,
    // and 2 + 8 is its length.
    if (dot == 0 || dot == std::string_view::npos || dot + kBegin.size() != label.size() ||
        label.substr(0, dot).find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    int kind = 0;
    std::from_chars(label.data(), label.data() + dot, kind);
    return MarkerField{0, kind, false};
}

}  // namespace

std::vector<MarkerField> MarkerFields(std::span<const hosting::DialogItem> items) {
    std::vector<MarkerField> labelled;
    std::vector<MarkerField> inOrder;
    std::optional<MarkerField> pending;
    int currentKind = 0;
    for (size_t index = 0; index < items.size(); ++index) {
        const hosting::DialogItem &item = items[index];
        if (item.kind == hosting::DialogItemKind::Text ||
            item.kind == hosting::DialogItemKind::Separator) {
            // Text that is no marker label clears the pending one.
            pending = LabelledField(ShownLabel(item.text), currentKind);
            if (pending && !pending->end) currentKind = pending->kind;
        } else if (item.kind == hosting::DialogItemKind::Edit) {
            const int seen = static_cast<int>(inOrder.size());
            // Fields 0, 1, 2 become kind 1 begin, kind 1 end, kind 2 begin.
            inOrder.push_back({index, seen / 2 + 1, seen % 2 == 1});
            if (pending) labelled.push_back({index, pending->kind, pending->end});
            pending.reset();
        }
    }
    return labelled.empty() ? inOrder : labelled;
}

}  // namespace quillet::app
