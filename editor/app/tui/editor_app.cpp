/*
 * Starts the two terminal modes: the editor on a file, and the settings dialog on its own. A
 * TerminalSession object holds the terminal, and its scope decides when plain messages can be
 * printed. So a file is read and checked before that object exists, and the dialog's outcome is
 * reported after it is gone.
 */
#include "editor/app/tui/editor_app.h"

#include <cstdio>

#include "editor/app/command_error.h"
#include "editor/app/io/bounded_read.h"
#include "editor/app/io/opened_file.h"
#include "editor/app/tui/curses.h"
#include "editor/app/tui/editor_session.h"
#include "editor/app/tui/file_shape.h"
#include "editor/app/tui/glyphs.h"
#include "editor/app/tui/save_checks.h"
#include "editor/app/tui/terminal.h"
#include "editor/app/tui/terminal_ui.h"

namespace quillet::app {

int RunEditor(BatchedSettingsHost &host, const std::string &path, int tabSize) {
    editor::EditorModel model;
    tui::FileOnDisk onDisk;
    if (!FileIsMissing(path)) {
        const OpenedFile file = OpenRegularFile(path, Locking::None);
        editor::ByteBuffer bytes = ReadAllBytes(file.file.get(), file.status, path);
        // Taken before LoadBuffer, which is handed the bytes.
        onDisk.shape = tui::ShapeOf(bytes.view());
        if (!model.LoadBuffer(std::move(bytes))) {
            throw CommandError("cannot edit " + path +
                               ": more lines, or a longer line, than it can count");
        }
        onDisk.status = file.status;
        onDisk.linkTarget = tui::LinkTarget(path);
    }
    model.SetTabSize(tabSize);
    // The model's own value is read back, so the drawing and the model agree on the width of a
    // tab.
    tui::SetTabSize(model.TabSize());
    tui::TerminalSession terminal;
    // Declared after the terminal, so the session is destroyed first.
    tui::EditorSession session(host, path, std::move(model), onDisk);
    session.Run();
    return 0;
}

int RunConfigurationDialog(BatchedSettingsHost &host) {
    SettingsOutcome outcome;
    {
        tui::TerminalSession terminal;
        // Nothing lies behind this dialog, so its redraw is just a cleared screen.
        tui::TerminalUi ui([] {
            erase();
            refresh();
        });
        outcome = host.Configure(ui, 0);
    }
    // Said once the terminal is back to normal; a failed save in one line.
    if (outcome.saveFailure) throw CommandError(outcome.saveFailure->full);
    for (const auto &warning : {outcome.readWarning, outcome.saveWarning})
        if (warning) std::fprintf(stderr, "quillet-edit: warning: %s\n", warning->full.c_str());
    return 0;
}

}  // namespace quillet::app
