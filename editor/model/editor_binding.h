#pragma once
// The host service EditorControl as a plain function: the service carries no
// context, so it forwards to the model bound at the time.
#include "editor/model/editor_model.h"
#include "host/calling_convention.h"

namespace quillet::editor {

// Binds a model for its lifetime; the binding it replaced comes back after.
class ScopedEditorBinding {
public:
    explicit ScopedEditorBinding(EditorModel &model);
    ~ScopedEditorBinding();
    ScopedEditorBinding(const ScopedEditorBinding &) = delete;
    ScopedEditorBinding &operator=(const ScopedEditorBinding &) = delete;

private:
    EditorModel *previous_;
};

// Of type EditorControlService. Returns 0 when no model is bound.
int HOSTAPI ServeEditorControl(int command, void *param);

}  // namespace quillet::editor
