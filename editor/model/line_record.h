#pragma once
// How the model holds one line: a view of characters kept elsewhere (the
// loaded text or the model's arena) plus the line's ending.
#include <cstdint>
#include <string_view>

#include "editor/model/editor_types.h"

namespace quillet::editor {

struct LineRecord {
    const char *data = "";  // the line's characters; not NUL-terminated in general
    int32_t length = 0;
    LineEnding ending = LineEnding::None;
    bool inSource = false;  // data points into the loaded text
};

// The bytes of an ending, as a static NUL-terminated text.
constexpr const char *EndingText(LineEnding ending) {
    switch (ending) {
    case LineEnding::Lf: return "\n";
    case LineEnding::CrLf: return "\r\n";
    case LineEnding::None: break;
    }
    return "";
}

constexpr std::string_view EndingBytes(LineEnding ending) { return EndingText(ending); }

}  // namespace quillet::editor
