#pragma once
// Fixture for whole uses in the editor: the loaded module, a scripted host,
// and the editor model serving EditorControl, its calls logged on demand.
#include <optional>
#include <string>
#include <vector>

#include "editor/hosting/plugin_call_scope.h"
#include "editor/model/editor_model.h"
#include "host/editor_records.h"
#include "tests/e2e/loaded_plugin.h"
#include "tests/support/editor_call_log.h"

namespace quillet::testing {

class EditorPlugin : public LoadedPlugin {
protected:
    EditorControlService editorControl() override { return &LoggedEditorControl; }

    void SetUp() override {
        LoadedPlugin::SetUp();
        call_.emplace(model);
    }
    void TearDown() override {
        StopEditorCallLog();
        call_.reset();
        LoadedPlugin::TearDown();
    }

    void Load(const std::string &text) { ASSERT_TRUE(model.LoadBytes(text)); }
    void Select(const editor::Block &block) { ASSERT_TRUE(model.SetBlock(block)); }
    // Stores the markers of kind 1 in the menu (settings values numbered 1).
    void StoreFirstKind(const std::string &begin, const std::string &end) {
        StoreText(keyPath, "BegRemKind1", begin);
        StoreText(keyPath, "EndRemKind1", end);
    }
    // Lines read with ECTL_GETSTRING, in order.
    std::vector<int> LinesRead() const {
        std::vector<int> lines;
        for (const auto &call : EditorCallLog())
            if (call.command == ECTL_GETSTRING) lines.push_back(call.line);
        return lines;
    }

    editor::EditorModel model;

private:
    std::optional<hosting::PluginCallScope> call_;
};

inline editor::Block Stream(int l1, int c1, int l2, int c2) {
    return {editor::BlockKind::Stream, l1, c1, l2, c2};
}
inline editor::Block Column(int l1, int c1, int l2, int c2) {
    return {editor::BlockKind::Column, l1, c1, l2, c2};
}

}  // namespace quillet::testing
