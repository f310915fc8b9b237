#pragma once
// The editor's clipboard: the marked block's text, copied, and pasted at the
// cursor as one undo step. A stream block is pasted as running text (its
// line breaks split lines); a column block as a rectangle, each row into the
// next line at the cursor's column (lines are added past the end).
#include <string>
#include <string_view>
#include <vector>

#include "editor/model/editor_model.h"

namespace quillet::app::tui {

struct Clip {
    std::vector<std::string> rows;  // stream: the parts between line breaks
    bool column = false;
    bool empty() const { return rows.empty(); }
};

// Text from outside as a stream clip: CR LF, CR and LF each break a line.
Clip StreamClipOf(std::string_view text);
// The marked block's text; an empty clip when none is marked. A column
// block's rows are padded to its width.
Clip CopyBlock(const editor::EditorModel &model);
// Whether the clip can be pasted: a line may hold a lone carriage return
// the model cannot insert (it would change where lines end).
bool Pastable(const Clip &clip);
// Inserts the clip at the cursor; the cursor goes to the end of a stream
// paste and stays for a column one. False, with nothing changed, for a clip
// that is not pastable; false too when the text cannot take it.
bool PasteClip(editor::EditorModel &model, const Clip &clip);

}  // namespace quillet::app::tui
