#pragma once
// A compiled POSIX extended expression, matched against one line's bytes
// (NUL bytes included).
#include <regex.h>

#include <string>
#include <string_view>

namespace quillet::app {

class LinePattern {
public:
    // Throws CommandError naming `option` when the expression does not compile.
    LinePattern(std::string_view option, const std::string &pattern, bool ignoreCase);
    ~LinePattern();
    LinePattern(const LinePattern &) = delete;
    LinePattern &operator=(const LinePattern &) = delete;

    bool Matches(std::string_view line) const;

private:
    regex_t compiled_;
};

}  // namespace quillet::app
