#pragma once
// The editor's screen: a status line on top (file, modified mark, line:col,
// block kind, total lines, line endings, byte order mark, a missing final
// line break, read-only, how far the view is scrolled sideways), the text with line
// numbers, the marked block in reverse, a mark at the right edge of a line
// that runs on past it, and at the bottom a line of keys, or the message
// of the last key.
#include <string>

#include "editor/model/editor_model.h"

namespace quillet::app::tui {

struct ViewState {
    std::string name;
    int top = 0;   // first line shown
    int left = 0;  // first text cell shown
    bool columnSelection = false;
    // While a column block is marked, the screen cell the cursor stands on:
    // inside a tab, on a wide character's second cell or past the line's
    // end. -1: the first cell of the cursor's character.
    int cursorCell = -1;
    bool readOnly = false;  // the file may not be written by this user
    bool newFile = false;   // it did not exist: a save ends its last line
    bool mixedEndings = false;  // it was opened with both LF and CR LF breaks
    std::string message;    // shown on the bottom line, for the keys, until the next key
};

// The screen cell the cursor stands on: where column marking put it, else
// the first cell of the character under it.
int CursorCellOf(const editor::EditorModel &model, const ViewState &view);
int TextRows();
int GutterWidth(const editor::EditorModel &model);
int TextColumns(const editor::EditorModel &model);

// Scrolls so the cursor is on screen.
void RevealCursor(const editor::EditorModel &model, ViewState &view);
void DrawEditorScreen(const editor::EditorModel &model, const ViewState &view);

}  // namespace quillet::app::tui
