#pragma once
// Where the cursor goes for each movement key. Horizontal moves step over
// whole characters and wrap to the neighbouring line; vertical moves keep to
// a goal cell. With pastEnd (column selection) the cursor may stand past a
// line's end, as a column block's corner can.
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

}  // namespace quillet::app::tui
