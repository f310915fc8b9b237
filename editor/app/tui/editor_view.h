#pragma once
// The editor's screen: a status line on top (file, modified mark, line:col,
// block kind), the text with line numbers, the marked block in reverse, and
// a line of keys at the bottom.
#include <string>

#include "editor/model/editor_model.h"

namespace quillet::app::tui {

struct ViewState {
    std::string name;
    int top = 0;   // first line shown
    int left = 0;  // first text cell shown
    bool columnSelection = false;
    bool readOnly = false;  // the file on disk cannot be written by this user
    std::string message;  // shown in the status line until the next key
};

int TextRows();
int GutterWidth(const editor::EditorModel &model);
int TextColumns(const editor::EditorModel &model);

// Scrolls so the cursor is on screen.
void RevealCursor(const editor::EditorModel &model, ViewState &view);
void DrawEditorScreen(const editor::EditorModel &model, const ViewState &view);

}  // namespace quillet::app::tui
