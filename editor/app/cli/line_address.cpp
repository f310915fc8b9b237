#include "editor/app/cli/line_address.h"

#include <charconv>
#include <limits>

#include "editor/app/cli/line_pattern.h"
#include "editor/app/command_error.h"

namespace quillet::app {
namespace {

using Kind = LineAddress::Kind;

constexpr std::string_view kLinesForm =
    "want A, A-B with A <= B, A-$, A,B, A,$, A,+N, FIRST~STEP, $ for the last line, "
    "/RE/ or /RE/I alone or at either end of a range, or 0,/RE/; lines counted from 1";

// Reads an address from the front of `text`, consuming what it takes.
class AddressReader {
public:
    // Keeps views, not copies, so both texts must outlive the reader. whole_ stays as given for
    // error messages while rest_ shrinks.
    AddressReader(std::string_view option, std::string_view whole)
        : option_(option), whole_(whole), rest_(whole) {}

    [[noreturn]] void Malformed() const {
        throw CommandError(std::string(option_) + " " + std::string(whole_) +
                           ": malformed range (" + std::string(kLinesForm) + ")");
    }

    bool AtEnd() const { return rest_.empty(); }
    // Consumes only on a match, so callers can try one form after another.
    bool Take(char c) {
        if (rest_.empty() || rest_.front() != c) return false;
        rest_.remove_prefix(1);
        return true;
    }

    // Digits; 0 is allowed here, the caller says where it makes sense.
    int64_t Number() {
        size_t digits = 0;
        while (digits < rest_.size() && rest_[digits] >= '0' && rest_[digits] <= '9') ++digits;
        if (digits == 0) Malformed();
        int64_t value = 0;
        // Only digits get this far, so the one possible error is a value beyond int64_t, such as
        // 9223372036854775808.
        const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + digits, value);
        if (error != std::errc{}) {
            throw CommandError(std::string(option_) + ": " + std::string(rest_.substr(0, digits)) +
                               " is too large (at most " +
                               std::to_string(std::numeric_limits<int64_t>::max()) + ")");
        }
        rest_.remove_prefix(digits);
        return value;
    }

    // /RE/ or /RE/I; "\/" stands for a '/' of the expression.
    LineAddress Pattern() {
        LineAddress address = AddressOf(Kind::Pattern);
        // Starts past the opening '/', which the callers have seen. A backslash is taken together
        // with the character after it: /a\/b\.c/ gives a/b\.c, and in /a\\/ the last slash still
        // closes the expression.
        size_t at = 1;
        for (; at < rest_.size() && rest_[at] != '/'; ++at) {
            if (rest_[at] == '\\' && at + 1 < rest_.size()) {
                if (rest_[at + 1] != '/') address.pattern += '\\';
                ++at;
            }
            address.pattern += rest_[at];
        }
        if (at == rest_.size() || address.pattern.empty()) Malformed();
        rest_.remove_prefix(at + 1);
        address.ignoreCase = Take('I');
        // Built only so that an expression that does not compile is refused during parsing; the
        // address keeps just the text.
        LinePattern check(option_, address.pattern, address.ignoreCase);
        return address;
    }

    LineAddress First() {
        if (rest_.starts_with('/')) return Pattern();
        if (Take('$')) return AddressOf(Kind::Last);
        LineAddress address = AddressOf(Kind::Number, Number());
        // FIRST~0 is line FIRST, as in sed (0~0 then is line 0).
        if (Take('~')) {
            address.step = Number();
            if (address.step != 0) address.kind = Kind::Step;
        }
        return address;
    }

    // Takes no '~', so in "2,4~2" the "~2" is left over and ParseLineRange refuses it. For +N,
    // number holds the count, not a line.
    LineAddress Last() {
        if (rest_.starts_with('/')) return Pattern();
        if (Take('$')) return AddressOf(Kind::Last);
        if (Take('+')) return AddressOf(Kind::Following, Number());
        return AddressOf(Kind::Number, Number());
    }

private:
    std::string_view option_;
    std::string_view whole_;
    std::string_view rest_;
};

}  // namespace

LineRange ParseLineRange(std::string_view option, std::string_view text) {
    AddressReader reader(option, text);
    LineRange range{reader.First(), std::nullopt};
    if (reader.Take(',')) {
        range.last = reader.Last();
    } else if (reader.Take('-')) {
        // A-B and A-$: numbers only, in order.
        range.last = reader.Last();
        // 3-3 passes; 7-3, 3-+2 and /x/-5 do not. The comma form has no such check, so 5,3 is
        // accepted.
        const bool numbers = range.first.kind == Kind::Number &&
                             (range.last->kind == Kind::Last ||
                              (range.last->kind == Kind::Number &&
                               range.last->number >= range.first.number));
        if (!numbers) reader.Malformed();
    }
    if (!reader.AtEnd()) reader.Malformed();
    // Line 0 only opens 0,/RE/: a range whose end may be line 1.
    const bool zeroAllowed = range.last && range.last->kind == Kind::Pattern;
    // Refuses 0 and 0,5 but lets 0,/x/ through. 0~4 passes too, because its kind is Step.
    if (range.first.kind == Kind::Number && range.first.number == 0 && !zeroAllowed) {
        reader.Malformed();
    }
    // 5,0 is refused, but 5,+0 is not, since its 0 is a count.
    if (range.last && range.last->kind == Kind::Number && range.last->number == 0) {
        reader.Malformed();
    }
    return range;
}

}  // namespace quillet::app
