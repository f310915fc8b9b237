#pragma once
// What the host's services reach while one plug-in call runs. Menu, Dialog
// and EditorControl are plain functions without a context argument, so a
// scope set up around each call says which UI and which editor answer them,
// and keeps the first failure a service met until the plug-in has returned.
#include <cstddef>
#include <exception>
#include <optional>

#include "editor/hosting/editor_service.h"
#include "editor/hosting/host_ui.h"
#include "editor/hosting/ui_conversion.h"
#include "editor/model/editor_model.h"

namespace quillet::hosting {

class PluginCallScope {
public:
    // A call in the editor over `model`, or over other editor commands; the
    // UI answers Menu and Dialog (none: they are left, as if cancelled), its
    // dialogs' fields taking at most `fieldRoom` bytes.
    explicit PluginCallScope(editor::EditorModel &model, HostUi *ui = nullptr,
                             size_t fieldRoom = kWholeField);
    explicit PluginCallScope(EditorCommands &editor, HostUi *ui = nullptr,
                             size_t fieldRoom = kWholeField);
    // A call outside the editor: EditorControl fails.
    explicit PluginCallScope(HostUi &ui, size_t fieldRoom = kWholeField);
    // The scope it replaced comes back.
    ~PluginCallScope();
    PluginCallScope(const PluginCallScope &) = delete;
    PluginCallScope &operator=(const PluginCallScope &) = delete;

    // Throws the first failure a service kept during this scope, if any.
    void RaiseServiceFailure();

    // Of the scope in force; null outside any.
    static HostUi *Ui() { return current_.ui; }
    static EditorCommands *Editor() { return current_.editor; }
    static size_t FieldRoom() { return current_.fieldRoom; }
    // A failure inside a service: no exception may unwind through the
    // plug-in, so the service answers as if cancelled and keeps the failure
    // here (the first one only).
    static void KeepServiceFailure(std::exception_ptr failure);

private:
    // The editor commands over a model.
    class ModelCommands final : public EditorCommands {
    public:
        explicit ModelCommands(editor::EditorModel &model) : model_(model) {}
        // Out of line: a body the compiler could guess the service's call
        // into would be inlined there, and its set-up paid by every editor.
        int Serve(int command, void *param) noexcept override;

    private:
        editor::EditorModel &model_;
    };

    struct State {
        HostUi *ui = nullptr;
        EditorCommands *editor = nullptr;
        size_t fieldRoom = kWholeField;
        std::exception_ptr failure;
    };

    void Enter(HostUi *ui, EditorCommands *editor, size_t fieldRoom);

    static State current_;

    std::optional<ModelCommands> modelCommands_;
    State previous_;
};

}  // namespace quillet::hosting
