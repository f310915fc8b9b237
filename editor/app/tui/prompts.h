#pragma once
// The editor's own small dialogs, drawn as the plug-in's are: search (the
// text, "Case sensitive", "Reverse search"), replace (the same, with the
// replacement), go to line, and save as.
// Each gives nothing when cancelled.
#include <functional>
#include <optional>
#include <string>

#include "editor/app/tui/text_search.h"

namespace quillet::app::tui {

struct SearchRequest {
    std::string text;
    SearchOptions options;
};

std::optional<SearchRequest> AskSearch(const SearchRequest &last,
                                       const std::function<void()> &redrawBehind);
struct ReplaceRequest {
    SearchRequest search;
    std::string replacement;
};

std::optional<ReplaceRequest> AskReplace(const ReplaceRequest &last,
                                         const std::function<void()> &redrawBehind);
// The text typed, as it is (the caller reads LINE or LINE:COLUMN from it).
std::optional<std::string> AskGoTo(const std::function<void()> &redrawBehind);
// `title` says why it is asked (after a failed save, the failure).
std::optional<std::string> AskSaveAs(const std::string &path, const std::string &title,
                                     const std::function<void()> &redrawBehind);

}  // namespace quillet::app::tui
