/*
 * Turns the ranges and counts typed on the command line into numbers, and the ranges into editor
 * blocks. The work has two stages: the parsers look only at the form of the text and keep places
 * counted from 1, then the block builders check those places against a TextFacts and convert them
 * to the editor's 0-based positions. Parsing therefore needs no text, while building a block does.
 * A bad value at either stage leaves as a CommandError that starts with the option's name.
 */
#include "editor/app/cli/text_ranges.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "editor/app/command_error.h"
#include "editor/text/utf8_chars.h"

namespace quillet::app {
namespace {

using editor::Block;
using editor::BlockKind;

// Bytes for a pair of markers (24 each at most) past a column block.
constexpr int kMarkersRoom = 64;

[[noreturn]] void Malformed(std::string_view option, std::string_view text,
                            std::string_view expected) {
    throw CommandError(std::string(option) + " " + std::string(text) + ": malformed range (" +
                       std::string(expected) + ")");
}

[[noreturn]] void Outside(std::string_view option, const std::string &why) {
    throw CommandError(std::string(option) + ": " + why);
}

// Takes the text only as a whole: "12x" fails because from_chars stops before the x, "0" because
// places start at 1, and a number too large for an int because from_chars reports an error.
bool ReadNumber(std::string_view text, int &value) {
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() && value >= 1;
}

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A line or column number: one too large for any text is past its end,
// not malformed.
bool ReadPlaceNumber(std::string_view option, std::string_view text, int &value,
                     const char *what) {
    if (ReadNumber(text, value)) return true;
    // ReadNumber has already failed, so digits with a non-zero one among them can only mean
    // overflow: "99999999999" is reported as past the end, while "0" and "000" return false and
    // end up as malformed.
    if (AllDigits(text) && text.find_first_not_of('0') != std::string_view::npos) {
        Outside(option, std::string(what) + " " + std::string(text) +
                            " is past the end (a text holds at most " +
                            std::to_string(std::numeric_limits<int>::max()) + ")");
    }
    return false;
}

constexpr std::string_view kPlacesForm = "want LINE:COLUMN-LINE:COLUMN, counted from 1";

// `whole` is the full range as typed and serves only the message; `text` is the half being read.
// The split is at the first colon, so "3:4:5" leaves "4:5" as the column and is refused.
Place ParsePlace(std::string_view option, std::string_view whole, std::string_view text) {
    const size_t colon = text.find(':');
    Place place;
    if (colon == std::string_view::npos ||
        !ReadPlaceNumber(option, text.substr(0, colon), place.line, "line") ||
        !ReadPlaceNumber(option, text.substr(colon + 1), place.column, "column")) {
        Malformed(option, whole, kPlacesForm);
    }
    return place;
}

std::string CharactersText(int count) {
    return count == 1 ? "1 character" : std::to_string(count) + " characters";
}

std::string LineCountText(int count) {
    return count == 1 ? "the text has 1 line" : "the text has " + std::to_string(count) + " lines";
}

// 0-based line and position of a place that lies on the text.
void CheckOnText(const TextFacts &text, std::string_view option, const Place &place) {
    const int lines = text.UserLineCount();
    if (place.line > lines) {
        Outside(option, "line " + std::to_string(place.line) + " is past the end (" +
                            LineCountText(lines) + ")");
    }
    const int length = text::CharCount(text.LineText(place.line - 1));
    // A place may stand just after the last character: on "abc" column 4 is accepted and column 5
    // is not.
    if (place.column - 1 > length) {
        Outside(option, "column " + std::to_string(place.column) + " is past the end of line " +
                            std::to_string(place.line) + " (" + CharactersText(length) + ")");
    }
}

// The byte offset of a place's character column on its line.
int ByteColumn(const TextFacts &text, int line, int column) {
    return text::ByteOfChar(text.LineText(line), column);
}

}  // namespace

// A value over `most` and one that overflows an int get the same message: with `most` 100, both
// "250" and "99999999999" are too large. "0", "-3" and "5x" fall through to the last throw.
int ParseCount(std::string_view option, std::string_view text, int most) {
    int value = 0;
    if (ReadNumber(text, value) && value <= most) return value;
    if (AllDigits(text) && text.find_first_not_of('0') != std::string_view::npos) {
        throw CommandError(std::string(option) + ": " + std::string(text) +
                           " is too large (at most " + std::to_string(most) + ")");
    }
    throw CommandError(std::string(option) + ": '" + std::string(text) +
                       "' is not a number of 1 or more");
}

PlaceRange ParseCorners(std::string_view option, std::string_view text) {
    const size_t dash = text.find('-');
    if (dash == std::string_view::npos) Malformed(option, text, kPlacesForm);
    const Place one = ParsePlace(option, text, text.substr(0, dash));
    const Place other = ParsePlace(option, text, text.substr(dash + 1));
    // Lines and columns are ordered separately, so whichever opposite corners were given, the
    // result is the top left and bottom right: "5:2-3:8" becomes 3:2 to 5:8.
    return {{std::min(one.line, other.line), std::min(one.column, other.column)},
            {std::max(one.line, other.line), std::max(one.column, other.column)}};
}

PlaceRange ParsePlaceRange(std::string_view option, std::string_view text) {
    const size_t dash = text.find('-');
    if (dash == std::string_view::npos) Malformed(option, text, kPlacesForm);
    PlaceRange range{ParsePlace(option, text, text.substr(0, dash)),
                     ParsePlace(option, text, text.substr(dash + 1))};
    // Lines are compared before columns: "2:9-3:1" is in order, "3:5-3:2" is not. Equal places
    // pass and give an empty range.
    const auto key = [](const Place &p) { return std::pair(p.line, p.column); };
    if (key(range.end) < key(range.start)) Malformed(option, text, "the end is before the start");
    return range;
}

Block StreamBlock(const TextFacts &text, std::string_view option, const PlaceRange &range) {
    CheckOnText(text, option, range.start);
    // Just past the last line: where the cursor stands after its line break.
    const bool endAfterLastLine =
        range.end.line == text.UserLineCount() + 1 && range.end.column == 1;
    if (!endAfterLastLine) CheckOnText(text, option, range.end);
    const int startLine = range.start.line - 1;
    const int endLine = range.end.line - 1;
    // The range counts characters but the block counts bytes, so each column is converted on its
    // own line. The end after the last line is column 0 without asking for the text of a line the
    // user does not see.
    return {BlockKind::Stream, startLine, ByteColumn(text, startLine, range.start.column - 1),
            endLine, endAfterLastLine ? 0 : ByteColumn(text, endLine, range.end.column - 1)};
}

Block ColumnBlock(const TextFacts &text, std::string_view option, const PlaceRange &range) {
    const int lines = text.UserLineCount();
    // Only the end line is compared with the text, so the caller must pass a range whose start
    // line is not below it, as ParseCorners returns.
    if (range.end.line > lines) {
        Outside(option, "line " + std::to_string(range.end.line) + " is past the end (" +
                            LineCountText(lines) + ")");
    }
    const int firstColumn = std::min(range.start.column, range.end.column);
    const int lastColumn = std::max(range.start.column, range.end.column);
    // The rectangle may run past the end of every line: its lines are padded,
    // and a padded line with a pair of markers must stay within the longest
    // line a text holds.
    if (lastColumn > std::numeric_limits<int>::max() - kMarkersRoom) {
        Outside(option, "column " + std::to_string(lastColumn) +
                            " is past the longest line a text may hold");
    }
    // The end column is exclusive, so 4 to 4 is empty, while 4 to 5 takes screen column 4 and
    // becomes 3 to 4 in the block.
    if (firstColumn == lastColumn) {
        Outside(option, "the block takes no column (the end column " + std::to_string(lastColumn) +
                            " is exclusive)");
    }
    return {BlockKind::Column, range.start.line - 1, firstColumn - 1, range.end.line - 1,
            lastColumn - 1};
}

Block WholeTextBlock(const TextFacts &text) {
    const int lines = text.UserLineCount();
    if (lines == 0) return {};
    // The end is the start of the line after the last, so two lines give 0:0 to 2:0 and the last
    // line is covered in full.
    return {BlockKind::Stream, 0, 0, lines, 0};
}

}  // namespace quillet::app
