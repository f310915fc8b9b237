#pragma once
// The host's editor commands (ECTL_*) served over the editor model, and the
// EditorControl service a plug-in calls. The service carries no context, so
// it forwards to the editor of the plug-in call that runs.
#include "editor/model/editor_model.h"
#include "host/calling_convention.h"

namespace quillet::hosting {

// 1 on success, 0 on failure or an unknown command. Never throws: running
// out of memory fails the command. Positions the plug-in sends and gets
// count characters (editor/text/utf8_chars.h); a position inside a
// character is never served. ECTL_GETSTRING's StringText points to the
// line's bytes (valid until the text changes or further edited lines are
// read), StringLength counts its characters, and the text need not end in a
// NUL (lines may hold NUL bytes); ECTL_INSERTTEXT refuses text with CR or
// LF, as the model does.
int ServeEditorCommand(editor::EditorModel &model, int command, void *param) noexcept;

// The BlockType ECTL_GETINFO reports for a block.
int BlockTypeOf(const editor::Block &block);

// An editor other than the model serving the same commands, with the
// same return values.
class EditorCommands {
public:
    virtual int Serve(int command, void *param) noexcept = 0;

protected:
    ~EditorCommands() = default;
};

// Of type EditorControlService: serves the editor of the plug-in call in
// force (plugin_call_scope.h); 0 outside one, or in a call outside the editor.
int HOSTAPI ServeEditorControl(int command, void *param) noexcept;

}  // namespace quillet::hosting
