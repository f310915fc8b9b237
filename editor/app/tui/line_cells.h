#pragma once
// Screen cells of a line of the model, as glyphs.h counts them, kept for
// the few long lines last asked about: a key on a line of megabytes walks
// only from the checkpoint nearest the cursor or the visible part
// (text/cell_checkpoints.h). Short lines are walked as they are.
#include <string_view>

#include "editor/model/editor_model.h"
#include "editor/text/screen_cells.h"

namespace quillet::app::tui {

// Lines at least this long get checkpoints.
constexpr int kCheckpointedLine = 64 * 1024;

// CellOf, PositionAtCell, PreviousPosition and the character count of a
// position on a line of the model.
int CellOnLine(const editor::EditorModel &model, int line, int pos);
int PositionAtCellOnLine(const editor::EditorModel &model, int line, int cell, bool pastEnd);
int PreviousPositionOnLine(const editor::EditorModel &model, int line, int pos);
int CharOnLine(const editor::EditorModel &model, int line, int pos);
int LineCellsOf(const editor::EditorModel &model, int line);
// A cluster start whose cell is at or before `cell`, for drawing from there.
text::CellPoint DrawStartOnLine(const editor::EditorModel &model, int line, int cell);

}  // namespace quillet::app::tui
