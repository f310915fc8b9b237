/*
 * Keeps the state of the running plug-in call in one static slot: a constructor swaps its state in
 * and the destructor puts the former one back, so scopes may nest and must end in reverse order. A
 * kept failure belongs to the innermost scope and is lost with it unless RaiseServiceFailure runs
 * first.
 */
#include "editor/hosting/plugin_call_scope.h"

#include <utility>

namespace quillet::hosting {

PluginCallScope::State PluginCallScope::current_;

PluginCallScope::PluginCallScope(editor::EditorModel &model, HostUi *ui, size_t fieldRoom) {
    // Must exist before Enter, which stores its address in current_.
    modelCommands_.emplace(model);
    Enter(ui, &*modelCommands_, fieldRoom);
}

PluginCallScope::PluginCallScope(EditorCommands &editor, HostUi *ui, size_t fieldRoom) {
    Enter(ui, &editor, fieldRoom);
}

PluginCallScope::PluginCallScope(HostUi &ui, size_t fieldRoom) { Enter(&ui, nullptr, fieldRoom); }

int PluginCallScope::ModelCommands::Serve(int command, void *param) noexcept {
    return ServeEditorCommand(model_, command, param);
}

void PluginCallScope::Enter(HostUi *ui, EditorCommands *editor, size_t fieldRoom) {
    previous_ = std::exchange(current_, State{ui, editor, fieldRoom, nullptr});
}

PluginCallScope::~PluginCallScope() { current_ = std::move(previous_); }

void PluginCallScope::RaiseServiceFailure() {
    // Emptied before the throw, so a second call does not raise the same failure again.
    if (std::exception_ptr failure = std::exchange(current_.failure, nullptr)) {
        std::rethrow_exception(failure);
    }
}

void PluginCallScope::KeepServiceFailure(std::exception_ptr failure) {
    if (!current_.failure) current_.failure = std::move(failure);
}

}  // namespace quillet::hosting
