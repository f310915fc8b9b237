/*
 * Holds the built-in table of name patterns and markers, parses a user's rule into the same form,
 * and finds the marker for a file by trying the rules in order. Both kinds of rule go through the
 * same matching, and the help text is made from the built-in table itself.
 */
#include "editor/app/cli/kind_rules.h"

#include <fnmatch.h>

#include <filesystem>

namespace quillet::app {

const std::vector<KindRule> &BuiltInKindRules() {
    static const std::vector<KindRule> rules{
        {{"*.c", "*.h", "*.cc", "*.cpp", "*.cxx", "*.hh", "*.hpp", "*.hxx", "*.m", "*.mm",
          "*.java", "*.js", "*.mjs", "*.jsx", "*.ts", "*.tsx", "*.cs", "*.go", "*.rs", "*.swift",
          "*.kt", "*.scala", "*.dart", "*.php"},
         "//"},
        {{"*.sh", "*.bash", "*.zsh", "*.py", "*.pl", "*.pm", "*.rb", "*.r", "*.R", "*.awk",
          "*.tcl", "*.cmake", "CMakeLists.txt", "Makefile", "makefile", "GNUmakefile", "*.mk",
          "Dockerfile", "*.conf", "*.cfg", "*.toml", "*.yaml", "*.yml", "*.properties", ".*rc",
          ".profile", ".gitignore"},
         "#"},
        {{"*.html", "*.htm", "*.xhtml", "*.xml", "*.xsd", "*.xsl", "*.svg", "*.md", "*.markdown",
          "*.vue"},
         "<!--"},
    };
    return rules;
}

// The first '=' divides the rule, so a marker may contain '=' but a pattern cannot.
// "*.sql,*.lua=--" gives two patterns and the marker "--". Spaces are kept as part of whatever
// they stand in.
std::optional<KindRule> ParseKindRule(std::string_view text) {
    const size_t equals = text.find('=');
    if (equals == std::string_view::npos || equals == 0) return std::nullopt;
    KindRule rule;
    rule.marker = text.substr(equals + 1);
    for (std::string_view rest = text.substr(0, equals);;) {
        const size_t comma = rest.find(',');
        const std::string_view pattern = rest.substr(0, comma);
        // Catches a doubled, leading or trailing comma: "a,=x" leaves an empty rest after "a" and
        // is refused.
        if (pattern.empty()) return std::nullopt;
        rule.patterns.emplace_back(pattern);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    if (rule.marker.empty()) return std::nullopt;
    return rule;
}

std::optional<std::string> MarkerForFile(const std::vector<KindRule> &rules,
                                         const std::string &file) {
    const std::string name = std::filesystem::path(file).filename();
    // With no flags, fnmatch minds case and lets '*' match a leading dot, so "A.PY" misses "*.py".
    for (const KindRule &rule : rules)
        for (const std::string &pattern : rule.patterns)
            if (fnmatch(pattern.c_str(), name.c_str(), 0) == 0) return rule.marker;
    return std::nullopt;
}

std::string KindRulesText() {
    std::string text;
    for (const KindRule &rule : BuiltInKindRules()) {
        std::string line = "  " + rule.marker + ":";
        for (const std::string &pattern : rule.patterns) {
            // The 1 is the space before the pattern: a line of 70 with a pattern of 8 would make
            // 79, so the pattern starts a new line.
            if (line.size() + pattern.size() + 1 > 78) {
                text += line + "\n";
                line = "     ";
            }
            line += " " + pattern;
        }
        text += line + "\n";
    }
    return text;
}

}  // namespace quillet::app
