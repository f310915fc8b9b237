#include "editor/app/cli/line_pattern.h"

#include "editor/app/command_error.h"

namespace quillet::app {

LinePattern::LinePattern(std::string_view option, const std::string &pattern, bool ignoreCase) {
    const int flags = REG_EXTENDED | REG_NOSUB | (ignoreCase ? REG_ICASE : 0);
    if (const int error = regcomp(&compiled_, pattern.c_str(), flags); error != 0) {
        char why[256];
        regerror(error, &compiled_, why, sizeof why);
        regfree(&compiled_);
        throw CommandError(std::string(option) + " /" + pattern + "/: " + why);
    }
}

LinePattern::~LinePattern() { regfree(&compiled_); }

bool LinePattern::Matches(std::string_view line) const {
    // REG_STARTEND bounds the line by its length, so a NUL byte is a byte
    // like any other and the view needs no terminating NUL.
    regmatch_t bounds{0, static_cast<regoff_t>(line.size())};
    static const char kEmpty = '\0';
    return regexec(&compiled_, line.empty() ? &kEmpty : line.data(), 1, &bounds, REG_STARTEND) ==
           0;
}

}  // namespace quillet::app
