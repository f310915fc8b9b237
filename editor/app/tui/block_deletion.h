#pragma once
// Removing the marked block's characters, as one undo step: a stream block
// joins its first and last line, a column block takes its columns out of
// each of its lines.
#include "editor/model/editor_model.h"

namespace quillet::app::tui {

// Leaves the cursor where the block began and no block marked. False when
// there was no block.
bool DeleteBlock(editor::EditorModel &model);

}  // namespace quillet::app::tui
