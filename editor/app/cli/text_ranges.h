#pragma once
// The blocks named on the command line, lines and columns counted from 1 as
// editors show them, and the editor's block they stand for. A stream
// block's columns count characters; a column block's count screen columns
// (cells, with tabs reaching the tab stops and wide characters taking two).
#include <string>
#include <string_view>

#include "editor/model/editor_types.h"

namespace quillet::app {

// "A-B", "A" (one line) or "A-$" (to the last line), and sed's addresses:
// "A,B" (only line A when B is before it), "A,$", and "$" for the last line.
struct LineRange {
    int first = 1;
    int last = 1;
    bool fromLastLine = false;  // first is "$"
    bool toLastLine = false;    // last is "$"
    bool sedForm = false;       // "A,B": a last line before the first takes line A alone
};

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
    // The most screen cells a line of first..last takes, or as soon as one
    // takes `enough`, that.
    virtual int WidestCells(int first, int last, int enough) const = 0;

protected:
    ~TextFacts() = default;
};

// The lines (from 0, inclusive) a range names in a text of `lines` user
// lines; first > last when it names none. Throws CommandError naming
// `option` for a line past the end.
struct LineSpan {
    int first = 0;
    int last = -1;
};
LineSpan LinesOf(std::string_view option, const LineRange &range, int lines);

// Throw CommandError naming `option` when the text is malformed.
LineRange ParseLineRange(std::string_view option, std::string_view text);
PlaceRange ParsePlaceRange(std::string_view option, std::string_view text);
PlaceRange ParseCorners(std::string_view option, std::string_view text);

// Whole lines: a stream block from the first line's start to the start of
// the line after the last. "1-$" on an empty text is no block.
editor::Block LinesBlock(const TextFacts &text, std::string_view option, const LineRange &range);
// A stream block between two places on the text; the end may also stand at
// the start of the line after the last.
editor::Block StreamBlock(const TextFacts &text, std::string_view option,
                          const PlaceRange &range);
// Lines start..end, screen columns [start, end): the columns may lie past a
// short line's end, not past the widest of those lines.
editor::Block ColumnBlock(const TextFacts &text, std::string_view option,
                          const PlaceRange &range);
// Every line a user sees; none in an empty text.
editor::Block WholeTextBlock(const TextFacts &text);

// A number of 1 or more that fits an int; throws CommandError otherwise.
int ParseCount(std::string_view option, std::string_view text);

}  // namespace quillet::app
