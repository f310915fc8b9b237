#pragma once
// One file open in the terminal editor: the key loop, editing, marking
// blocks, saving, and the plug-in's menus.
#include <functional>
#include <optional>
#include <string>

#include "editor/app/host/plugin_host.h"
#include "editor/app/tui/editor_view.h"
#include "editor/app/tui/keys.h"
#include "editor/app/tui/terminal_ui.h"
#include "editor/model/editor_model.h"

namespace quillet::app::tui {

class EditorSession {
public:
    EditorSession(PluginHost &host, std::string path, editor::EditorModel model, bool newFile);
    // Runs until the user quits.
    void Run();

private:
    void Redraw();
    void Handle(const Key &key);
    void Move(const Key &key);
    void ToggleColumnSelection();
    void Type(const std::string &text);
    void Backspace();
    void Delete();
    void Enter();
    void Undo();
    bool Save();
    void Quit();
    void OpenPluginMenu();
    void OpenConfigurationMenu();
    // Says in the status line what became of the settings in a plug-in call.
    void Report(const SettingsOutcome &outcome);
    // Drops the marking state after the text changed under it.
    void ForgetSelection();
    // Typing or deleting with a block marked first removes the block; true
    // when there was one.
    bool RemoveMarkedBlock();
    // Shows the plug-in's strings as a menu; the index chosen or -1.
    int ChooseFrom(const char *title, const std::vector<std::string> &entries);
    // Lets the user pick one of the entries and runs it with the windows
    // that serve the plug-in; says `whenNone` when there are none.
    void RunChosen(const char *title, const std::vector<std::string> &entries, const char *whenNone,
                   const std::function<void(TerminalUi &, int)> &run);

    PluginHost &host_;
    std::string path_;
    editor::EditorModel model_;
    ViewState view_;
    std::optional<editor::TextPosition> anchor_;
    std::optional<int> goalCell_;
    bool done_ = false;
};

}  // namespace quillet::app::tui
