#pragma once
// Finding text in the model, line by line over the lines' own bytes (no
// copies), forward or backward from a place, wrapping around the text once.
// A match lies within one line. Without case, letters match either case:
// ASCII ones byte by byte, and, for a needle beyond ASCII, letters of any
// script character by character (as the locale folds them).
#include <optional>
#include <string>

#include "editor/model/editor_model.h"

namespace quillet::app::tui {

struct SearchOptions {
    bool caseSensitive = false;
    bool reverse = false;
};

struct SearchMatch {
    editor::TextPosition at;
    int length = 0;
    bool wrapped = false;  // found only after going round the end of the text
};

// Forward: the first match starting at `from` or after it; reverse: the last
// match starting before `from`. Nothing for an empty needle or no match.
std::optional<SearchMatch> FindText(const editor::EditorModel &model, const std::string &needle,
                                    editor::TextPosition from, const SearchOptions &options);

}  // namespace quillet::app::tui
