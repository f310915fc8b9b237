#pragma once
// The four comment kinds: their markers, stored as eight text values, with
// built-in defaults wherever nothing readable is stored.
#include <cstdint>

constexpr int kCommentKindCount = 4;
constexpr int kMarkerSize = 25;  // at most 24 characters and the NUL

enum class CommentStyle : int32_t {
    Line = 0,    // begin marker only, inserted on every line
    Paired = 1,  // begin and end marker around the block
};

struct CommentKind {
    char BeginMarker[kMarkerSize];
    char EndMarker[kMarkerSize];
    CommentStyle Style;
};

// Fills kind from the settings; true when it is usable (begin marker set).
// A kind number outside 0..3 is no kind: nothing is read or changed.
bool LoadCommentKind(int32_t kindNumber, CommentKind *kind);
// Writes both markers; false (and nothing written) for a number outside 0..3.
bool SaveCommentKind(int32_t kindNumber, const CommentKind *kind);
