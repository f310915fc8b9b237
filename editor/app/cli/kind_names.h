#pragma once
// --kind by name: a begin marker as the plug-in's menu shows it, or "auto",
// a begin marker chosen by the file's name from the table of patterns in
// the settings file (quillet-edit's own key), else the built-in one.
#include <string>
#include <vector>

#include "editor/app/cli/kind_rules.h"

namespace quillet::app {

struct Options;

// The settings file's key and its values Rule1, Rule2, ... (up to the first
// missing), each "PATTERN,PATTERN,...=MARKER".
inline constexpr const char *kKindRulesKey = "Software\\quillet-edit\\KindByName";

// The user's rules from the settings file, else the built-in ones. Throws
// CommandError for a rule that is not PATTERNS=MARKER.
std::vector<KindRule> KindRulesInUse();

// The item (from 1) --kind names for `file` ("-" is standard input), on the
// menu the plug-in shows: a number, a begin marker, or auto by `rules`.
// Throws CommandError when the menu has no such item, or when the item's
// markers hold a line break and would leave half a comment.
int ChosenItem(const std::vector<std::string> &labels, const Options &options,
               const std::vector<KindRule> &rules, const std::string &file);

}  // namespace quillet::app
