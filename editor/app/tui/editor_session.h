#pragma once
// One file open in the terminal editor: the key loop, editing, marking
// blocks, saving, and the plug-in's menus.
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>

#include "editor/app/host/plugin_host.h"
#include "editor/app/io/opened_file.h"
#include "editor/app/tui/editor_view.h"
#include "editor/app/tui/keys.h"
#include "editor/app/tui/terminal_ui.h"
#include "editor/model/editor_model.h"

namespace quillet::app::tui {

// What the editor knows of the file it edits, as it was read or last saved.
struct FileOnDisk {
    std::optional<struct stat> status;  // none for a new file
    bool readOnly = false;
};

class EditorSession {
public:
    EditorSession(PluginHost &host, std::string path, editor::EditorModel model, FileOnDisk onDisk);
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
    // Asks before replacing a file changed on disk or read-only.
    bool ConfirmReplacing(const OpenedFile &file);
    // Shows a question; true when the answer is y.
    bool Ask(const std::string &question);
    void Quit();
    void OpenPluginMenu();
    void OpenConfigurationMenu();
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
    FileOnDisk onDisk_;
    editor::EditorModel model_;
    ViewState view_;
    std::optional<editor::TextPosition> anchor_;
    std::optional<int> goalCell_;
    bool done_ = false;
};

}  // namespace quillet::app::tui
