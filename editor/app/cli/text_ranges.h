#pragma once
// The blocks named on the command line, lines and columns counted from 1 as
// editors show them, and the editor's block they stand for. A stream
// block's columns count characters; a column block's count screen columns
// (cells, with tabs reaching the tab stops and wide characters taking two).
#include <string>
#include <string_view>

#include "editor/model/editor_types.h"

namespace quillet::app {

struct Place {
    int line = 1;
    int column = 1;
};

// "L:C-L:C"; the end is where the cursor would stand, so it is exclusive.
// For a column block the two are any opposite corners.
struct PlaceRange {
    Place start;
    Place end;
};

// What the blocks need to know of a text, lines counted from 0.
class TextFacts {
public:
    // Lines a user sees: an empty last line is none.
    virtual int UserLineCount() const = 0;
    // A line a block's place names (its first and last line).
    virtual std::string_view LineText(int line) const = 0;

protected:
    ~TextFacts() = default;
};

// Throw CommandError naming `option` when the text is malformed.
PlaceRange ParsePlaceRange(std::string_view option, std::string_view text);
PlaceRange ParseCorners(std::string_view option, std::string_view text);

// A stream block between two places on the text; the end may also stand at
// the start of the line after the last.
editor::Block StreamBlock(const TextFacts &text, std::string_view option,
                          const PlaceRange &range);
// Lines start..end, screen columns [start, end), at least one column wide:
// the columns may lie past the end of any line (text::ColumnSpanOn).
editor::Block ColumnBlock(const TextFacts &text, std::string_view option,
                          const PlaceRange &range);
// Every line a user sees; none in an empty text.
editor::Block WholeTextBlock(const TextFacts &text);

// A number from 1 to `most`; throws CommandError otherwise, saying "at most
// `most`" for any number larger, however many digits it has.
int ParseCount(std::string_view option, std::string_view text, int most);

}  // namespace quillet::app
