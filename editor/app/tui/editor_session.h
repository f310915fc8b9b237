#pragma once
// One file open in the terminal editor: the key loop, editing, marking
// blocks, the clipboard, search, saving, and the plug-in's menus.
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>

#include "editor/app/settings/batched_settings_host.h"
#include "editor/app/tui/clipboard.h"
#include "editor/app/tui/editor_view.h"
#include "editor/app/tui/file_shape.h"
#include "editor/app/tui/keys.h"
#include "editor/app/tui/prompts.h"
#include "editor/app/tui/terminal_ui.h"
#include "editor/app/tui/typing_run.h"
#include "editor/model/editor_model.h"

namespace quillet::app::tui {

// What the editor knows of the file it edits, as it was read or last saved.
struct FileOnDisk {
    std::optional<struct stat> status;  // none for a new file
    FileShape shape;                    // as it was opened
    std::string linkTarget;             // the name's link, when it was one
};

class EditorSession {
public:
    EditorSession(BatchedSettingsHost &host, std::string path, editor::EditorModel model, FileOnDisk onDisk);
    // Runs until the user quits. A failure that reaches the key loop ends
    // it as a signal does: the unsaved text goes into a recovery file, and
    // a CommandError says the failure and where the text is.
    void Run();

private:
    // When the editor ends (`why`: the signal or the failure): the unsaved
    // text into a recovery file; gives the line that says why and where (or
    // why not), none when nothing was unsaved.
    std::string KeepUnsavedText(const std::string &why) noexcept;
    void Redraw();
    void Handle(const Key &key);
    // Typing, Tab, Backspace, Delete, Enter and a paste from the terminal.
    void Edit(const Key &key);
    void Move(const Key &key);
    void MarkColumns(const Key &key);
    void ToggleColumnSelection();
    // Marking starts at the cursor.
    void Anchor();
    // (line, screen cell) of the cursor.
    editor::TextPosition CursorCell() const;
    void RunPluginCommand(TerminalUi &ui, int item);
    // Runs an edit of typing, Backspace or Delete, joined to the last undo
    // step while such keys follow one another (typing_run.h).
    void EditAsTyping(TypingKind kind, const std::string &text, const std::function<void()> &edit);
    void Type(const std::string &text);
    void Backspace();
    void Delete();
    void Enter();
    void DeleteLine();
    void Undo();
    void Redo();
    // The marked block into the clipboard; false, saying why, when there is
    // none or it could not be pasted.
    bool TakeBlock(const char *verb);
    void Copy();
    void Cut();
    void Paste();
    // A bracketed paste from the terminal.
    void PasteText(const std::string &text);
    // Asks for the text and the way (or, with ask false, searches again).
    void Search(bool ask);
    // Asks for the text, its replacement and the way, then for each match
    // from the cursor on whether to replace it; all of it one undo step.
    void Replace();
    enum class Answer { Replace, All, Skip, Cancel };
    Answer AskAboutMatch();
    // Marks a match and brings it on screen.
    void ShowMatch(const SearchMatch &match);
    void GoToLine();
    // Saves to the file; when that fails, offers to save elsewhere.
    bool Save();
    // Asks for a path until the text is written there or the user gives up.
    bool SaveAs();
    enum class Written { Yes, Failed, Declined, DeclinedReadOnly, NameElsewhere };
    // Replaces (or makes) the file at `path`. `asked`: the user already said
    // yes to replacing it; otherwise a file changed on disk since it was
    // read, deleted since, or read-only, is replaced only after a yes; a name
    // that now leads elsewhere (a link planted) is not written.
    Written WriteTo(const std::string &path, bool asked, std::string &error);
    void SetPath(std::string path);
    void Quit();
    void OpenPluginMenu();
    void OpenConfigurationMenu();
    // Says in the status line what became of the settings in a plug-in call.
    void Report(const SettingsOutcome &outcome);
    // Drops the marking state after the text changed under it.
    void ForgetSelection();
    // Drops the marking state and the marked block.
    void Unmark();
    // Typing or deleting with a block marked first removes the block; true
    // when there was one.
    bool RemoveMarkedBlock();
    // A y/n question in the status line; true for y.
    bool Confirm(const std::string &question);
    // Shows the plug-in's strings as a menu; the index chosen or -1.
    int ChooseFrom(const char *title, const std::vector<std::string> &entries);
    // Lets the user pick one of the entries and runs it with the windows
    // that serve the plug-in; says `whenNone` when there are none.
    void RunChosen(const char *title, const std::vector<std::string> &entries, const char *whenNone,
                   const std::function<void(TerminalUi &, int)> &run);

    BatchedSettingsHost &host_;
    std::string path_;
    FileOnDisk onDisk_;
    editor::EditorModel model_;
    ViewState view_;
    std::optional<editor::TextPosition> anchor_;
    int anchorCell_ = 0;  // the anchor's screen cell, for a column block
    std::optional<int> goalCell_;
    TypingRun typing_;
    TypingRun typingBefore_;  // the run as it stood before the key in hand
    Clip clipboard_;
    SearchRequest lastSearch_;
    std::string lastReplacement_;
    bool done_ = false;
};

}  // namespace quillet::app::tui
