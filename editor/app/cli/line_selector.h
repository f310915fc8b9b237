#pragma once
// Which lines --lines selects, decided line by line as the text goes past,
// in order, so that the command line never holds the whole text. Each range
// it selects is one block, commented by one walk of the plug-in.

#include <cstdint>
#include <memory>
#include <string_view>

namespace quillet::app {

struct Options;

struct LineMark {
    bool selected = false;   // the line lies in a range
    bool endsRange = false;  // a selected line that is its range's last
    // The lines after this one and before line `decidedUntil` lie in a
    // range exactly when this line lies in one that goes on, and end none,
    // whatever their text: they need not be marked. 0 when not known.
    int64_t decidedUntil = 0;
};

class LineSelector {
public:
    virtual ~LineSelector() = default;
    // Line `number` (from 1) and its text without the line ending; called
    // for each line in order, or for each but those a mark has decided.
    virtual LineMark Mark(int64_t number, std::string_view text) = 0;
    // True once no later line can be selected: the rest of the text is
    // copied as it stands.
    virtual bool Done() const = 0;
};

// The --lines addresses of `options` over a text of `totalLines` lines.
// Throws CommandError for addresses the text cannot have.
std::unique_ptr<LineSelector> SelectLines(const Options &options, int64_t totalLines);

}  // namespace quillet::app
