#include "editor/app/tui/editor_app.h"

#include "editor/app/command_error.h"
#include "editor/app/io/file_bytes.h"
#include "editor/app/tui/curses.h"
#include "editor/app/tui/editor_session.h"
#include "editor/app/tui/glyphs.h"
#include "editor/app/tui/terminal.h"
#include "editor/app/tui/terminal_ui.h"

namespace quillet::app {

int RunEditor(hosting::PluginHost &host, const std::string &path, int tabSize) {
    editor::EditorModel model;
    const bool newFile = FileIsMissing(path);
    if (!newFile && !model.LoadBuffer(ReadFileBytes(path))) {
        throw CommandError("cannot edit " + path +
                           ": more lines, or a longer line, than it can count");
    }
    model.SetTabSize(tabSize);
    tui::SetTabSize(model.TabSize());
    tui::TerminalSession terminal;
    tui::EditorSession session(host, path, std::move(model), newFile);
    session.Run();
    return 0;
}

int RunConfigurationDialog(hosting::PluginHost &host) {
    tui::TerminalSession terminal;
    tui::TerminalUi ui([] {
        erase();
        refresh();
    });
    host.Configure(ui, 0);
    return 0;
}

}  // namespace quillet::app
