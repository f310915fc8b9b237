#pragma once
// Where the characters of a line stand on screen, counted in cells from 0.
// A tab reaches the next tab stop, a control character shows as ^X in two
// cells, a byte outside valid UTF-8 takes one cell, and a character takes
// the cells of CodePointCells. A character of no cells (a combining mark)
// goes with the one before it: it shares that character's first cell and is
// never separated from it. Past a line's end every position is one cell,
// as padding spaces are.
//
// Positions here are byte offsets into the line.
#include <cstdint>
#include <string_view>

namespace quillet::text {

constexpr int kDefaultTabSize = 8;
constexpr int kMaxTabSize = 64;

enum class CharShape : uint8_t { Plain, Tab, Control, Unprintable };

struct CellChar {
    int bytes = 1;
    int cells = 1;
    CharShape shape = CharShape::Plain;
};

// True when every byte is printable ASCII (no tab, no control byte): then
// every byte takes one cell and cells and bytes are the same.
bool IsPlainAscii(std::string_view text);

// What a line is made of, from the cheapest mappings to the dearest: plain
// ASCII (bytes, characters and cells are one), ASCII (bytes and characters
// are one), anything else.
enum class LineKind : uint8_t { PlainAscii, Ascii, Other };
LineKind ClassifyLine(std::string_view text);
// The kind of a line after text of kind `added` went into one of kind `kind`.
constexpr LineKind Combined(LineKind kind, LineKind added) { return kind > added ? kind : added; }

// The character at byte `at` (< text.size()), drawn from cell `cell`.
CellChar CellCharAt(std::string_view text, int at, int cell, int tabSize);

// The character at byte `at` with the marks that follow it, drawn from
// cell `cell`: what takes its place on screen as one.
CellChar ClusterAt(std::string_view text, int at, int cell, int tabSize);

// A cluster start on a line and the cell it is drawn from: a place a walk
// along the line may start from instead of the line's start.
struct CellPoint {
    int byte = 0;
    int cell = 0;
};

// The first cell of the character at byte `offset` (a character start).
int CellOfByte(std::string_view text, int offset, int tabSize);
// The same, walking from `from` (at or before `offset`).
int CellOfByteFrom(std::string_view text, int offset, int tabSize, CellPoint from);
// The cells the whole line takes.
int LineCells(std::string_view text, int tabSize);
// The first character whose first cell is `cell` or later.
int ByteFromCell(std::string_view text, int cell, int tabSize);

// A column block on one line. The rectangle of cells [left, right) takes
// every character it covers, in whole or in part: a tab or a wide character
// under an edge is in the block whole. Where the line ends inside the
// rectangle, or before it, the span runs on past the end as padding spaces
// would: a position past the end is the line's length plus the cells it
// lies beyond the end. So a line that ends before `left` gets its span
// there, as wide as the rectangle, and every line gets a span that is not
// empty (left < right).
struct ColumnSpan {
    // Bytes: the span is [start, end).
    int start = 0;
    int end = 0;
    // Spaces to put after the line's end to reach `start` (0 unless the
    // line ends before the rectangle).
    int padding = 0;
    friend bool operator==(const ColumnSpan &, const ColumnSpan &) = default;
};
ColumnSpan ColumnSpanOn(std::string_view text, int left, int right, int tabSize);
// The character (with its marks) whose cells cover `cell`: where a cursor
// aimed at that cell stands. Past the end: the end, or with pastEnd the
// position that far out.
int ByteCoveringCell(std::string_view text, int cell, int tabSize, bool pastEnd);
// The same, walking from `from` (whose cell is at or before `cell`).
int ByteCoveringCellFrom(std::string_view text, int cell, int tabSize, bool pastEnd, CellPoint from);
// The next character start after `offset`, stepping over the marks that go
// with the character; past the end, one further.
int NextCluster(std::string_view text, int offset);
// The previous such start before `offset` (> 0).
int PreviousCluster(std::string_view text, int offset);
// The same, walking from the cluster start `from` (before `offset`).
int PreviousClusterFrom(std::string_view text, int offset, int from);

}  // namespace quillet::text
