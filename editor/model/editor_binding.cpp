/*
 * Holds one model pointer for the whole process, through which ServeEditorControl forwards; nested
 * bindings must end in reverse order to restore it properly.
 */
#include "editor/model/editor_binding.h"

namespace quillet::editor {
namespace {

EditorModel *boundModel = nullptr;

}  // namespace

ScopedEditorBinding::ScopedEditorBinding(EditorModel &model) : previous_(boundModel) {
    boundModel = &model;
}

ScopedEditorBinding::~ScopedEditorBinding() { boundModel = previous_; }

int HOSTAPI ServeEditorControl(int command, void *param) {
    return boundModel == nullptr ? 0 : boundModel->HandleEditorCommand(command, param);
}

}  // namespace quillet::editor
