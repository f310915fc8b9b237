#include "editor/app/tui/editor_session.h"

#include <cstring>
#include <utility>

#include "editor/app/command_error.h"
#include "editor/app/io/file_replacement.h"
#include "editor/app/tui/block_deletion.h"
#include "editor/app/tui/curses.h"
#include "editor/app/tui/cursor_motion.h"
#include "editor/app/tui/glyphs.h"
#include "editor/app/tui/menu_window.h"
#include "editor/app/tui/selection.h"
#include "editor/app/tui/terminal_ui.h"

namespace quillet::app::tui {
namespace {

std::string BaseName(const std::string &path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

EditorSession::EditorSession(PluginHost &host, std::string path, editor::EditorModel model,
                             FileOnDisk onDisk)
    : host_(host), path_(std::move(path)), onDisk_(std::move(onDisk)), model_(std::move(model)) {
    view_.name = BaseName(path_);
    view_.readOnly = onDisk_.readOnly;
    if (!onDisk_.status) view_.message = "new file";
    else if (onDisk_.readOnly) view_.message = "read-only: saving asks first";
}

void EditorSession::Run() {
    while (!done_) {
        RevealCursor(model_, view_);
        Redraw();
        const Key key = ReadKey();
        view_.message.clear();
        Handle(key);
    }
}

void EditorSession::Redraw() { DrawEditorScreen(model_, view_); }

void EditorSession::Handle(const Key &key) {
    if (key.IsMovement()) return Move(key);
    if (key.IsFunction(2) || key.IsControl('s')) {
        Save();
    } else if (key.IsFunction(7) || key.IsControl('b')) {
        ToggleColumnSelection();
    } else if (key.IsFunction(9)) {
        OpenConfigurationMenu();
    } else if (key.IsFunction(11)) {
        OpenPluginMenu();
    } else if (key.IsFunction(10) || key.Is(KeyCode::Escape) || key.IsControl('q')) {
        Quit();
    } else if (key.IsControl('z')) {
        Undo();
    } else if (key.Is(KeyCode::Text) && !key.alt) {
        Type(key.text);
    } else if (key.Is(KeyCode::Tab)) {
        Type("\t");
    } else if (key.Is(KeyCode::Backspace)) {
        Backspace();
    } else if (key.Is(KeyCode::Delete)) {
        Delete();
    } else if (key.Is(KeyCode::Enter)) {
        Enter();
    }
}

// Shift marks a stream block from where the marking began; Alt (with or
// without Shift) or column selection marks a column block. Any other move
// drops the block.
void EditorSession::Move(const Key &key) {
    const bool column = view_.columnSelection || key.alt;
    const bool marking = column || key.shift;
    if (!marking) {
        anchor_.reset();
        model_.ClearBlock();
    } else if (!anchor_) {
        anchor_ = model_.Cursor();
    }
    const editor::TextPosition from = model_.Cursor();
    const int goal = goalCell_.value_or(CellOf(model_.LineText(from.line), from.pos));
    const Motion motion = MoveCursor(model_, key, goal, TextRows(), column);
    model_.SetCursor(motion.to);
    goalCell_ = motion.keepsGoal ? std::optional<int>(goal) : std::nullopt;
    if (marking) {
        model_.SetBlock(column ? ColumnSelection(*anchor_, motion.to)
                               : StreamSelection(*anchor_, motion.to));
    }
}

void EditorSession::ToggleColumnSelection() {
    view_.columnSelection = !view_.columnSelection;
    anchor_.reset();
    if (view_.columnSelection) {
        model_.ClearBlock();
        anchor_ = model_.Cursor();
    }
}

void EditorSession::ForgetSelection() {
    anchor_.reset();
    goalCell_.reset();
    view_.columnSelection = false;
}

bool EditorSession::RemoveMarkedBlock() {
    const bool removed = DeleteBlock(model_);
    ForgetSelection();
    return removed;
}

void EditorSession::Type(const std::string &text) {
    editor::ScopedUndoGroup group(model_);
    RemoveMarkedBlock();
    const editor::TextPosition at = model_.Cursor();
    model_.InsertText(at, text);
}

void EditorSession::Backspace() {
    if (RemoveMarkedBlock()) return;
    const editor::TextPosition at = model_.Cursor();
    const std::string_view text = model_.LineText(at.line);
    const int length = static_cast<int>(text.size());
    if (at.pos > length) {
        // Past the end there is nothing to delete: just step back.
        model_.SetCursor({at.line, at.pos - 1});
    } else if (at.pos > 0) {
        const int start = PreviousPosition(text, at.pos);
        model_.DeleteText({at.line, start}, at.pos - start);
    } else if (at.line > 0) {
        model_.JoinLines(at.line - 1);
    }
}

void EditorSession::Delete() {
    if (RemoveMarkedBlock()) return;
    const editor::TextPosition at = model_.Cursor();
    const std::string_view text = model_.LineText(at.line);
    const int length = static_cast<int>(text.size());
    if (at.pos < length) {
        model_.DeleteText(at, NextPosition(text, at.pos) - at.pos);
    } else if (at.line + 1 < model_.LineCount()) {
        // Past the end, the next line joins at the cursor.
        editor::ScopedUndoGroup group(model_);
        if (at.pos > length)
            model_.InsertText({at.line, length}, std::string(at.pos - length, ' '));
        model_.JoinLines(at.line);
    }
}

// Splits the line and indents the new one as the old one was.
void EditorSession::Enter() {
    editor::ScopedUndoGroup group(model_);
    RemoveMarkedBlock();
    const editor::TextPosition at = model_.Cursor();
    const std::string_view text = model_.LineText(at.line);
    const int pos = std::min(at.pos, static_cast<int>(text.size()));
    const size_t indentEnd = text.find_first_not_of(" \t");
    const std::string indent(text.substr(0, std::min<size_t>(indentEnd, static_cast<size_t>(pos))));
    model_.SplitLine({at.line, pos});
    model_.SetCursor({at.line + 1, 0});
    if (!indent.empty()) model_.InsertText({at.line + 1, 0}, indent);
}

void EditorSession::Undo() {
    if (!model_.Undo()) view_.message = "nothing to undo";
    ForgetSelection();
}

bool EditorSession::Save() {
    try {
        const OpenedFile file =
            FileIsMissing(path_) ? OpenFolderFor(path_) : OpenRegularFile(path_, Locking::Exclusive);
        if (file.exists()) RemoveStaleTemporaries(file.folder.get(), file.name);
        if (!ConfirmReplacing(file)) {
            view_.message = "not saved";
            return false;
        }
        const Replacement replaced =
            ReplaceContent(file, [this](std::FILE *out) { return model_.WriteStream(out); });
        onDisk_.status = replaced.written;
        view_.message = "saved";
        for (const std::string &warning : replaced.warnings) view_.message += "; " + warning;
    } catch (const CommandError &error) {
        view_.message = error.what();
        return false;
    }
    model_.MarkSaved();
    return true;
}

bool EditorSession::ConfirmReplacing(const OpenedFile &file) {
    if (!file.exists()) return true;  // new, or removed since: nothing to lose
    const std::string name = BaseName(path_);
    if (!onDisk_.status || !SameVersion(*onDisk_.status, file.status)) {
        if (!Ask(name + " changed on disk since it was opened. Overwrite it? (y/n)")) return false;
    }
    view_.readOnly = onDisk_.readOnly = IsReadOnly(file);
    if (onDisk_.readOnly) return Ask(name + " is read-only. Replace it anyway? (y/n)");
    return true;
}

bool EditorSession::Ask(const std::string &question) {
    for (;;) {
        view_.message = question;
        Redraw();
        const Key key = ReadKey();
        if (key.Is(KeyCode::Resize)) continue;
        view_.message.clear();
        const char answer = key.Is(KeyCode::Text) && !key.alt ? key.text[0] : 0;
        return answer == 'y' || answer == 'Y';
    }
}

void EditorSession::Quit() {
    if (!model_.Modified()) {
        done_ = true;
        return;
    }
    view_.message = "Save changes? y: save and quit, n: quit without saving, Esc: go on editing";
    for (;;) {
        Redraw();
        const Key key = ReadKey();
        if (key.Is(KeyCode::Resize)) continue;
        view_.message.clear();
        const char answer = key.Is(KeyCode::Text) && !key.alt ? key.text[0] : 0;
        if (answer == 'y' || answer == 'Y') {
            done_ = Save();
        } else if (answer == 'n' || answer == 'N') {
            done_ = true;
        }
        return;
    }
}

int EditorSession::ChooseFrom(const char *title, const std::vector<std::string> &entries) {
    std::vector<FarMenuItemEx> items(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        std::strncpy(items[i].Text, entries[i].c_str(), sizeof items[i].Text - 1);
    }
    MenuRequest request;
    request.flags = FMENU_WRAPMODE;
    request.title = title;
    request.items = items;
    const int chosen = RunMenuWindow(request, [this] { Redraw(); });
    Redraw();
    return chosen;
}

void EditorSession::OpenPluginMenu() {
    const PluginMenus menus = host_.Menus();
    RunChosen("Plug-in commands", menus.commands, "the plug-in offers no commands",
              [this](TerminalUi &ui, int item) {
                  host_.OpenFromEditor(model_, ui, item);
                  ForgetSelection();
              });
}

void EditorSession::OpenConfigurationMenu() {
    const PluginMenus menus = host_.Menus();
    RunChosen("Plug-in settings", menus.configurations, "the plug-in has no settings",
              [this](TerminalUi &ui, int item) { host_.Configure(ui, item); });
}

void EditorSession::RunChosen(const char *title, const std::vector<std::string> &entries,
                              const char *whenNone,
                              const std::function<void(TerminalUi &, int)> &run) {
    if (entries.empty()) {
        view_.message = whenNone;
        return;
    }
    const int item = ChooseFrom(title, entries);
    if (item < 0) return;
    TerminalUi ui([this] { Redraw(); });
    run(ui, item);
}

}  // namespace quillet::app::tui
