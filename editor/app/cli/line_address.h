#pragma once
// The --lines addresses, as sed takes them: a line number, $ for the last
// line, FIRST~STEP, or /RE/ (a POSIX extended expression, as sed -E reads
// it); alone, or as the start of a range whose end is a number, $, /RE/ or
// +N (the N lines that follow). A-B and A-$ are kept as ranges of numbers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillet::app {

struct LineAddress {
    enum class Kind {
        Number,     // line `number`; 0 only as the start of 0,/RE/
        Last,       // $
        Step,       // every `step`th line (1 or more) from line `number`
        Pattern,    // lines matching `pattern`
        Following,  // end only: `number` lines after the range's first
    };
    Kind kind = Kind::Number;
    int64_t number = 1;
    int64_t step = 0;
    std::string pattern;
    bool ignoreCase = false;  // /RE/I
};

// An address of `kind` at line `number` (the count of +N).
inline LineAddress AddressOf(LineAddress::Kind kind, int64_t number = 1) {
    LineAddress address;
    address.kind = kind;
    address.number = number;
    return address;
}

struct LineRange {
    LineAddress first;
    std::optional<LineAddress> last;  // none: each line `first` selects alone
};

// Throws CommandError naming `option` when the text is malformed, a number
// is too large or an expression does not compile.
LineRange ParseLineRange(std::string_view option, std::string_view text);

}  // namespace quillet::app
