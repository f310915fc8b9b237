#pragma once
// Editor commands and the records they exchange.
#include <cstddef>
#include <cstdint>

enum EditorCommand : int {
    ECTL_GETSTRING = 0,
    ECTL_INSERTTEXT = 5,
    ECTL_GETINFO = 6,
    ECTL_SETPOSITION = 7,
};

// BlockType values: 0 = no block; the host reports the kind of a marked
// block with one of the others.
enum EditorBlockType : int {
    BTYPE_NONE = 0,
    BTYPE_STREAM = 1,
    BTYPE_COLUMN = 2,
};

struct EditorInfo {
    int32_t ReservedLeading[4];
    int32_t TotalLines;
    int32_t ReservedMiddle[6];
    int32_t BlockType;
    int32_t BlockStartLine;
    int32_t ReservedTrailing[12];
};

struct EditorGetString {
    int StringNumber;
    const char *StringText;
    const char *StringEOL;
    int StringLength;
    int SelStart;
    int SelEnd;
};

struct EditorSetPosition {
    int CurLine;
    int CurPos;
    int CurTabPos;
    int TopScreenLine;
    int LeftPos;
    int Overtype;
};

static_assert(sizeof(EditorInfo) == 100);
static_assert(offsetof(EditorInfo, TotalLines) == 16);
static_assert(offsetof(EditorInfo, BlockType) == 44);
static_assert(offsetof(EditorInfo, BlockStartLine) == 48);
static_assert(sizeof(EditorSetPosition) == 24);
#if defined(__i386__) || defined(_M_IX86)
static_assert(sizeof(EditorGetString) == 24);
#endif
