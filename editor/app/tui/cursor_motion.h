#pragma once
// Where the cursor goes for each movement key. Horizontal moves step over
// whole characters and wrap to the neighbouring line; vertical moves keep to
// a goal cell. With pastEnd the cursor may stand past a line's end.
#include "editor/app/tui/keys.h"
#include "editor/model/editor_model.h"

namespace quillet::app::tui {

struct Motion {
    editor::TextPosition to;
    bool keepsGoal;  // vertical moves keep the goal cell
};

// `goalCell` is the cell the cursor tries to keep on vertical moves; `page`
// the rows a page holds.
Motion MoveCursor(const editor::EditorModel &model, const Key &key, int goalCell, int page,
                  bool pastEnd);

// Where marking a column block takes its moving corner, a (line, screen
// cell) place that may lie inside a tab, on a wide character's second cell
// or past a line's end: left and right one cell, up and down keeping the
// cell, Home and End as for the cursor.
editor::TextPosition MoveCorner(const editor::EditorModel &model, const Key &key,
                                editor::TextPosition corner, int page);

}  // namespace quillet::app::tui
