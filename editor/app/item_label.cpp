/*
 * Reads the '&' markers in item labels; HotkeyOffset counts in shown characters, so Hotkey can
 * index ShownLabel's result with it.
 */
#include "editor/app/item_label.h"

#include <cctype>

namespace quillet::app {

std::string ShownLabel(std::string_view text) {
    std::string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        // A lone '&' marks the hotkey and is not shown; "&&" shows one '&'.
        if (text[i] == '&' && ++i == text.size()) break;
        shown += text[i];
    }
    return shown;
}

size_t HotkeyOffset(std::string_view text) {
    size_t shown = 0;
    for (size_t i = 0; i < text.size(); ++i, ++shown) {
        if (text[i] != '&') continue;
        // In "A&&B&C" the pair counts as one shown character, so C is found at offset 3 of "A&BC";
        // a trailing '&' marks nothing.
        if (i + 1 < text.size() && text[i + 1] != '&') return shown;
        ++i;  // "&&": a shown '&'
    }
    return std::string_view::npos;
}

char Hotkey(std::string_view text) {
    const size_t offset = HotkeyOffset(text);
    if (offset == std::string_view::npos) return 0;
    const std::string shown = ShownLabel(text);
    return static_cast<char>(std::tolower(static_cast<unsigned char>(shown[offset])));
}

}  // namespace quillet::app
