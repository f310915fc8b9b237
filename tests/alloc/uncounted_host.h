#pragma once
// A scripted host whose services run uncounted: Menu and Dialog as the
// ScriptedHost serves them, EditorControl from the editor model. What the
// host allocates is its own; only the plug-in's allocations count.
#include <string>

#include "editor/hosting/plugin_call_scope.h"
#include "editor/model/editor_model.h"
#include "tests/support/scripted_host.h"

namespace quillet::testing {

class UncountedHost {
public:
    // `editorControl`: serves EditorControl instead of the uncounted model
    // (which it may forward to through hosting::ServeEditorControl).
    explicit UncountedHost(const std::string &rootKey, EditorControlService editorControl = nullptr);
    UncountedHost(const UncountedHost &) = delete;
    UncountedHost &operator=(const UncountedHost &) = delete;

    // SetStartupInfo with the host's record.
    void Bind();
    ScriptedHost &scripted() { return host_; }
    editor::EditorModel &model() { return model_; }

private:
    editor::EditorModel model_;
    hosting::PluginCallScope call_{model_};
    ScriptedHost host_;
};

}  // namespace quillet::testing
