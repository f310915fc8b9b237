#pragma once
// The table --kind auto goes by: FILE name patterns and the begin marker
// each calls for. The built-in table is below; the user's own is kept in the
// settings file (kind_names.h).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::app {

// FILE names matching any of `patterns` (shell patterns, as fnmatch takes
// them, against the name without its folder) are commented with the item
// whose begin marker is `marker`.
struct KindRule {
    std::vector<std::string> patterns;
    std::string marker;
};

const std::vector<KindRule> &BuiltInKindRules();
// "PATTERN,PATTERN,...=MARKER", or nothing when malformed.
std::optional<KindRule> ParseKindRule(std::string_view text);
// The marker of the first rule that matches the name of `file`.
std::optional<std::string> MarkerForFile(const std::vector<KindRule> &rules,
                                         const std::string &file);
// The built-in rules, one line each, for --help.
std::string KindRulesText();

}  // namespace quillet::app
