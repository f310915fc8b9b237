/*
 * Runs one editing session: it draws the screen, reads a key, turns it into a command and applies
 * that to the model, until done_ is set. The model holds text, cursor and block, while anchor_,
 * anchorCell_ and goalCell_ carry a marking or a vertical move from one key to the next. Handle
 * clears what must not outlive one key before it runs the command. Saving goes through WriteTo,
 * which keeps onDisk_ in step with the file so that foreign changes are noticed. When a signal or
 * an exception ends the loop, unsaved text goes to a recovery file.
 */
#include "editor/app/tui/editor_session.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <exception>
#include <utility>

#include "editor/app/command_error.h"
#include "editor/app/failure_text.h"
#include "editor/app/io/file_replacement.h"
#include "editor/app/io/file_sink.h"
#include "editor/app/io/opened_file.h"
#include "editor/app/tui/block_deletion.h"
#include "editor/app/tui/curses.h"
#include "editor/app/tui/cursor_motion.h"
#include "editor/app/tui/glyphs.h"
#include "editor/app/tui/help_screen.h"
#include "editor/app/tui/key_table.h"
#include "editor/app/tui/line_cells.h"
#include "editor/app/tui/recovery_file.h"
#include "editor/app/tui/menu_window.h"
#include "editor/app/tui/save_checks.h"
#include "editor/app/tui/selection.h"
#include "editor/app/tui/terminal.h"
#include "editor/app/tui/terminal_ui.h"
#include "editor/text/utf8_chars.h"

namespace quillet::app::tui {
namespace {

// An existing file this user may not write to, or that nobody may (root
// may still replace it, but it is meant to be left alone).
bool ReadOnly(const std::string &path) {
    struct stat status {};
    // A path that cannot be looked up counts as writable, so a new name is not refused here.
    if (stat(path.c_str(), &status) != 0) return false;
    // access grants root nearly everything, so the mode is looked at as well: 0444 has no bit of
    // 0222 and is read-only even for root, 0644 has one.
    return access(path.c_str(), W_OK) != 0 || (status.st_mode & 0222) == 0;
}

// "LINE" or "LINE:COLUMN" (also "LINE,COLUMN"), counted from 1.
bool ReadPlace(std::string_view text, int &line, int &column) {
    const auto number = [](std::string_view digits, int &value) {
        // from_chars stops at the first character that is no digit, so the end has to be checked:
        // "12x" is refused, and so are "12:" with its empty column, "-3" as below 1, and a number
        // too large for int.
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return !digits.empty() && error == std::errc{} && end == digits.data() + digits.size() &&
               value >= 1;
    };
    const size_t separator = text.find_first_of(":,");
    column = 1;
    return number(text.substr(0, separator), line) &&
           (separator == std::string_view::npos || number(text.substr(separator + 1), column));
}

// A copy of `text`, or an empty one when there is no memory for it.
std::string CopyOrNothing(const std::string &text) noexcept {
    // The caller is noexcept, where an exception out of the copy would terminate the program.
    try {
        return text;
    } catch (const std::exception &) {
        return {};
    }
}

// Keys typed while a save waited for a lock go nowhere.
struct DropKeysTypedWhileWaiting {
    // A reference, since the flag can turn true after this object is made.
    const bool &waited;
    ~DropKeysTypedWhileWaiting() {
        if (waited) EscapeTypedMeanwhile();
    }
};

}  // namespace

EditorSession::EditorSession(BatchedSettingsHost &host, std::string path, editor::EditorModel model,
                             FileOnDisk onDisk)
    : host_(host), onDisk_(std::move(onDisk)), model_(std::move(model)) {
    // SetPath comes first, since the notes below use path_. Each note replaces the one before it,
    // so the last that applies is the one shown: new file, binary content, recovery files, then
    // the settings.
    SetPath(std::move(path));
    view_.newFile = !onDisk_.status;
    view_.mixedEndings = onDisk_.shape.mixedEndings;
    if (!onDisk_.status) view_.message = NewFileNote(path_);
    if (onDisk_.shape.looksBinary)
        view_.message =
            "the file looks binary (it holds NUL bytes); it is saved back byte for byte";
    if (const std::optional<LeftRecovery> left = FindRecoveryFiles(path_)) {
        view_.message = "unsaved text of an ended session is in " + BaseName(left->name);
        if (left->count > 1) view_.message += " (and " + std::to_string(left->count - 1) + " more)";
    }
    Report(host_.CheckSettings());
}

// Writes the modified text to a recovery file and gives the line to show for it, or an empty one
// when nothing is unsaved. It may run while memory is short or a signal ends the program, so no
// exception may leave it: if the message cannot be built, why alone is returned.
std::string EditorSession::KeepUnsavedText(const std::string &why) noexcept {
    if (!model_.Modified()) return {};
    // The recovery file is asked for with the permissions of the file itself, so private text is
    // not opened up to others; for a new file only the owner may read and write.
    const mode_t mode = onDisk_.status ? onDisk_.status->st_mode & 07777 : S_IRUSR | S_IWUSR;
    std::string error;
    const std::optional<std::string> kept = WriteRecoveryFile(path_, mode, model_, error);
    try {
        if (kept) return why + ": unsaved changes kept in " + *kept;
        return why + ": unsaved changes lost: " + error;
    } catch (const std::exception &) {
        return CopyOrNothing(why);
    }
}

void EditorSession::SetPath(std::string path) {
    path_ = std::move(path);
    view_.name = BaseName(path_);
    view_.readOnly = ReadOnly(path_);
}

void EditorSession::Run() {
    // The handler captures this, so it is taken off on both ways out of Run, and before the catch
    // block keeps the text itself.
    OnEndingSignal([this](int signal) noexcept {
        std::string why;
        try {
            const char *name = sigabbrev_np(signal);
            why = std::string("ended by SIG") + (name != nullptr ? name : "?");
        } catch (const std::exception &) {
        }
        return KeepUnsavedText(why);
    });
    try {
        while (!done_) {
            // The view is scrolled before the drawing, and the message is cleared only after a key
            // arrives, so it stays readable until then.
            RevealCursor(model_, view_);
            Redraw();
            const Key key = ReadKey();
            view_.message.clear();
            Handle(key);
        }
    } catch (const std::exception &failure) {
        // The text is kept as for a signal; the line is said once the
        // terminal is back to normal.
        OnEndingSignal(nullptr);
        std::string why;
        try {
            why = FailureText(failure);
        } catch (const std::exception &) {
            why = "out of memory";  // (short enough to need no allocation)
        }
        const std::string line = KeepUnsavedText(why);
        // The line is empty when nothing was unsaved; then the failure alone is told.
        throw CommandError(line.empty() ? why : line);
    }
    OnEndingSignal(nullptr);
}

void EditorSession::Redraw() { DrawEditorScreen(model_, view_); }

void EditorSession::Handle(const Key &key) {
    // A typing run goes on only if the very next command notes it again. The run so far is put
    // aside for EditAsTyping to compare with and ended here, so a move, a save or another command
    // between two letters splits the undo step.
    typingBefore_ = typing_;
    typing_.End();
    const Command command = CommandFor(key);
    // The cell of a column block's corner holds only from one move to the next.
    if (command != Command::Move) view_.cursorCell = -1;
    switch (command) {
    case Command::Move: Move(key); break;
    case Command::GoTo: GoToLine(); break;
    case Command::MarkColumn: ToggleColumnSelection(); break;
    case Command::Copy: Copy(); break;
    case Command::Cut: Cut(); break;
    case Command::Paste: Paste(); break;
    case Command::Edit: Edit(key); break;
    case Command::DeleteLine: DeleteLine(); break;
    case Command::Undo: Undo(); break;
    case Command::Redo: Redo(); break;
    case Command::Search: Search(true); break;
    case Command::SearchAgain: Search(false); break;
    case Command::Replace: Replace(); break;
    case Command::PluginCommands: OpenPluginMenu(); break;
    case Command::Configuration: OpenConfigurationMenu(); break;
    case Command::Save: Save(); break;
    case Command::SaveAs: SaveAs(); break;
    case Command::Quit: Quit(); break;
    case Command::Help: ShowHelpScreen([this] { Redraw(); }); break;
    case Command::MarkStream:
    case Command::None: break;
    }
}

void EditorSession::Edit(const Key &key) {
    switch (key.code) {
    case KeyCode::Paste: PasteText(key.text); break;
    case KeyCode::Text: Type(key.text); break;
    case KeyCode::Tab: Type("\t"); break;
    case KeyCode::Backspace: Backspace(); break;
    case KeyCode::Delete: Delete(); break;
    case KeyCode::Enter: Enter(); break;
    default: break;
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
        // The anchor is set before the cursor moves and then kept, so further moves mark from the
        // same place.
        Anchor();
    }
    if (column) return MarkColumns(key);
    view_.cursorCell = -1;
    const editor::TextPosition from = model_.Cursor();
    // The goal outlives short lines: from cell 20, Down onto a line of 5 cells stands at its end,
    // and the next Down onto a longer one returns to cell 20.
    const int goal = goalCell_.value_or(CellOnLine(model_, from.line, from.pos));
    const Motion motion = MoveCursor(model_, key, goal, TextRows(), false);
    model_.SetCursor(motion.to);
    goalCell_ = motion.keepsGoal ? std::optional<int>(goal) : std::nullopt;
    if (marking) model_.SetBlock(StreamSelection(*anchor_, motion.to));
}

// A column block is marked by screen cells: the cursor stands on the
// character that covers the corner's cell, or past the line's end.
void EditorSession::MarkColumns(const Key &key) {
    // Here corner.pos is a screen cell, not a byte offset, and only the cursor is turned back into
    // bytes. With a tab over cells 0 to 7, a corner at cell 5 puts the cursor on the tab, while
    // cursorCell and the block keep 5.
    const editor::TextPosition corner = tui::MoveCorner(model_, key, CursorCell(), TextRows());
    model_.SetCursor({corner.line, PositionAtCellOnLine(model_, corner.line, corner.pos, true)});
    view_.cursorCell = corner.pos;
    goalCell_ = corner.pos;
    model_.SetBlock(ColumnSelection({anchor_->line, anchorCell_}, corner));
}

// Both forms are kept, since a stream block starts at a byte position and a column block at a
// cell. A marking can change from one to the other on the way without losing its start.
void EditorSession::Anchor() {
    anchor_ = model_.Cursor();
    anchorCell_ = CursorCell().pos;
}

// The pos given back is a screen cell, not a byte offset.
editor::TextPosition EditorSession::CursorCell() const {
    return {model_.Cursor().line, CursorCellOf(model_, view_)};
}

// Switching on starts a fresh block at the cursor. Switching off leaves the block marked for the
// next command, but without an anchor, so a plain move then drops it.
void EditorSession::ToggleColumnSelection() {
    view_.columnSelection = !view_.columnSelection;
    anchor_.reset();
    if (view_.columnSelection) {
        model_.ClearBlock();
        Anchor();
    }
}

// Forgets how the marking was being made but leaves the model's block alone; Unmark drops both.
void EditorSession::ForgetSelection() {
    anchor_.reset();
    goalCell_.reset();
    view_.columnSelection = false;
}

void EditorSession::Unmark() {
    ForgetSelection();
    model_.ClearBlock();
}

// Even when no block was marked this ends column selection and forgets the goal cell, so after an
// edit the next vertical move starts from the cursor's new cell.
bool EditorSession::RemoveMarkedBlock() {
    const bool removed = DeleteBlock(model_);
    ForgetSelection();
    return removed;
}

void EditorSession::EditAsTyping(TypingKind kind, const std::string &text,
                                 const std::function<void()> &edit) {
    const auto now = TypingRun::Clock::now();
    // Decided before the edit, which changes both the block and the cursor. With a block marked
    // the key replaces it, and that starts a step of its own.
    const bool joins = model_.CurrentBlock().kind == editor::BlockKind::None &&
                       typingBefore_.Continues(kind, model_.Cursor(), text, now);
    {
        editor::ScopedUndoGroup group(model_);
        if (joins) model_.JoinNextEditToLastUndoStep();
        edit();
    }
    typing_.Note(kind, model_.Cursor(), text, now);
}

void EditorSession::Type(const std::string &text) {
    EditAsTyping(TypingKind::Typing, text, [&] {
        // The block goes first, and the cursor is read after it, since removing the block may move
        // it.
        RemoveMarkedBlock();
        model_.InsertText(model_.Cursor(), text);
    });
}

void EditorSession::Backspace() {
    if (RemoveMarkedBlock()) return;
    EditAsTyping(TypingKind::Backspace, {}, [&] {
        const editor::TextPosition at = model_.Cursor();
        const std::string_view text = model_.LineText(at.line);
        const int length = static_cast<int>(text.size());
        if (at.pos > length) {
            // Past the end there is nothing to delete: just step back.
            model_.SetCursor({at.line, at.pos - 1});
        } else if (at.pos > 0) {
            const int start = PreviousPositionOnLine(model_, at.line, at.pos);
            model_.DeleteText({at.line, start}, at.pos - start);
        } else if (at.line > 0) {
            // At the first column the line is joined to the one above; at the very start of the
            // text nothing happens.
            model_.JoinLines(at.line - 1);
        }
    });
}

void EditorSession::Delete() {
    if (RemoveMarkedBlock()) return;
    EditAsTyping(TypingKind::Delete, {}, [&] {
        const editor::TextPosition at = model_.Cursor();
        const std::string_view text = model_.LineText(at.line);
        const int length = static_cast<int>(text.size());
        if (at.pos < length) {
            model_.DeleteText(at, NextPosition(text, at.pos) - at.pos);
        } else if (at.line + 1 < model_.LineCount()) {
            // Past the end, the next line joins at the cursor.
            if (at.pos > length)
                model_.InsertText({at.line, length}, std::string(at.pos - length, ' '));
            // With 4 bytes on the line and the cursor at 6, two spaces were added first, so the
            // joined text begins at 6.
            model_.JoinLines(at.line);
        }
    });
}

// The cursor's line goes, the cursor keeps its column; the last line is
// only emptied.
void EditorSession::DeleteLine() {
    editor::ScopedUndoGroup group(model_);
    Unmark();
    const editor::TextPosition at = model_.Cursor();
    model_.DeleteText({at.line, 0}, static_cast<int>(model_.LineText(at.line).size()));
    model_.JoinLines(at.line);
    model_.SetCursor(at);
}

// Splits the line and indents the new one as the old one was.
void EditorSession::Enter() {
    editor::ScopedUndoGroup group(model_);
    RemoveMarkedBlock();
    const editor::TextPosition at = model_.Cursor();
    const std::string_view text = model_.LineText(at.line);
    const int pos = std::min(at.pos, static_cast<int>(text.size()));
    const size_t indentEnd = text.find_first_not_of(" \t");
    // The indent is copied out before the split changes the line, and it stops at the cursor. In a
    // line with 4 spaces split at 2, the new line gets 2 spaces plus the 2 that moved down, 4 in
    // all. On a blank line find_first_not_of gives npos, and the cursor's position is the limit.
    const std::string indent(text.substr(0, std::min<size_t>(indentEnd, static_cast<size_t>(pos))));
    model_.SplitLine({at.line, pos});
    model_.SetCursor({at.line + 1, 0});
    if (!indent.empty()) model_.InsertText({at.line + 1, 0}, indent);
}

void EditorSession::Undo() {
    if (!model_.Undo()) view_.message = "nothing to undo";
    // Only the marking state goes; whatever block the model holds after the undo stays.
    ForgetSelection();
}

void EditorSession::Redo() {
    if (!model_.Redo()) view_.message = "nothing to redo";
    ForgetSelection();
}

// A block holding a lone carriage return could not be pasted back: it is
// neither copied nor cut, so nothing is lost.
bool EditorSession::TakeBlock(const char *verb) {
    if (model_.CurrentBlock().kind == editor::BlockKind::None) {
        view_.message = std::string("no block to ") + verb;
        return false;
    }
    // The clip is tried in a local first, so a refusal leaves the earlier clipboard as it was.
    Clip clip = CopyBlock(model_);
    if (!Pastable(clip)) {
        view_.message = "the block holds a lone carriage return, which cannot be pasted: not ";
        view_.message += verb == std::string_view("copy") ? "copied" : "cut";
        return false;
    }
    clipboard_ = std::move(clip);
    return true;
}

void EditorSession::Copy() {
    if (TakeBlock("copy")) view_.message = "copied";
}

void EditorSession::Cut() {
    if (TakeBlock("cut")) RemoveMarkedBlock();
}

void EditorSession::Paste() {
    // Asked before the marked block is removed, so an empty clipboard costs no text.
    if (clipboard_.empty()) {
        view_.message = "the clipboard is empty";
        return;
    }
    editor::ScopedUndoGroup group(model_);
    RemoveMarkedBlock();
    if (!PasteClip(model_, clipboard_)) view_.message = "the text cannot take the paste";
}

// A paste from the terminal arrives as it was copied: one edit, one undo
// step, with no indent added.
void EditorSession::PasteText(const std::string &text) {
    if (text.empty()) return;
    editor::ScopedUndoGroup group(model_);
    RemoveMarkedBlock();
    if (!PasteClip(model_, StreamClipOf(text))) view_.message = "the text cannot take the paste";
}

void EditorSession::Search(bool ask) {
    if (ask || lastSearch_.text.empty()) {
        const std::optional<SearchRequest> request = AskSearch(lastSearch_, [this] { Redraw(); });
        if (!request || request->text.empty()) return;
        lastSearch_ = *request;
    }
    // A forward search starts past the match the cursor stands on (the one
    // found last, still marked).
    editor::TextPosition from = model_.Cursor();
    const editor::Block &block = model_.CurrentBlock();
    // (A match without case may be longer or shorter than the text.)
    const bool onMatch = block.kind == editor::BlockKind::Stream && block.startLine == from.line &&
                         block.endLine == from.line && block.startColumn == from.pos &&
                         block.endColumn > block.startColumn;
    // One byte on is enough to leave the match and still find one that overlaps it: "aa" in "aaa"
    // is found at 0, then at 1. Backwards the start of the match serves as it is.
    if (onMatch && !lastSearch_.options.reverse) ++from.pos;
    const std::optional<SearchMatch> match =
        FindText(model_, lastSearch_.text, from, lastSearch_.options);
    if (!match) {
        view_.message = "not found: " + lastSearch_.text;
        return;
    }
    ShowMatch(*match);
    if (match->wrapped)
        view_.message = lastSearch_.options.reverse ? "search went on from the end"
                                                    : "search went on from the start";
}

// Puts the cursor on the match's start and marks it, which is the state Search looks for to step
// past it.
void EditorSession::ShowMatch(const SearchMatch &match) {
    ForgetSelection();
    model_.SetCursor(match.at);
    model_.SetBlock({editor::BlockKind::Stream, match.at.line, match.at.pos, match.at.line,
                     match.at.pos + match.length});
    // A match off the screen is brought toward its middle.
    const int rows = TextRows();
    if (match.at.line < view_.top || match.at.line >= view_.top + rows)
        view_.top = std::max(0, match.at.line - rows / 2);
}

// The question is set anew in each round, because reading a key clears the message; an unknown key
// or a resize just draws it again.
EditorSession::Answer EditorSession::AskAboutMatch() {
    for (;;) {
        view_.message = "Replace this? r: Replace, a: All, s: Skip, Esc: Cancel";
        RevealCursor(model_, view_);
        Redraw();
        const Key key = ReadKey();
        view_.message.clear();
        if (key.Is(KeyCode::Escape)) return Answer::Cancel;
        if (key.Is(KeyCode::Enter)) return Answer::Replace;
        if (!key.Is(KeyCode::Text) || key.alt) continue;
        switch (key.text[0]) {
        case 'r':
        case 'R': return Answer::Replace;
        case 'a':
        case 'A': return Answer::All;
        case 's':
        case 'S': return Answer::Skip;
        case 'c':
        case 'C': return Answer::Cancel;
        default: break;
        }
    }
}

// From the cursor to the end of the text (or back to its start), without
// going round: each match once.
void EditorSession::Replace() {
    const std::optional<ReplaceRequest> request =
        AskReplace({lastSearch_, lastReplacement_}, [this] { Redraw(); });
    if (!request || request->search.text.empty()) return;
    // Kept even if the replacing is then cancelled, so the dialog starts from them next time and
    // Search again uses the text.
    lastSearch_ = request->search;
    lastReplacement_ = request->replacement;
    const SearchOptions &options = lastSearch_.options;
    const std::string &with = lastReplacement_;
    int replaced = 0;
    bool all = false, cancelled = false;
    editor::TextPosition from = model_.Cursor();
    {
        // One group spans the whole loop, questions included, so one undo takes back all
        // replacements.
        editor::ScopedUndoGroup group(model_);
        for (;;) {
            const std::optional<SearchMatch> match =
                FindText(model_, lastSearch_.text, from, options);
            if (!match || match->wrapped) break;
            if (!all) ShowMatch(*match);
            const Answer answer = all ? Answer::All : AskAboutMatch();
            if (answer == Answer::Cancel) {
                cancelled = true;
                break;
            }
            if (answer == Answer::Skip) {
                from = {match->at.line, options.reverse ? match->at.pos : match->at.pos + 1};
                continue;
            }
            all = answer == Answer::All;
            model_.ClearBlock();
            if (!model_.DeleteText(match->at, match->length) ||
                (!with.empty() && !model_.InsertText(match->at, with))) {
                view_.message = "the text cannot take the replacement";
                break;
            }
            ++replaced;
            // Forward, the search goes on behind the inserted text. Replacing "a" by "aa" at 3
            // continues at 5; starting at 3 would find the new text again and not come to an end.
            const int past = options.reverse ? 0 : static_cast<int>(with.size());
            from = {match->at.line, match->at.pos + past};
            model_.SetCursor(from);
        }
    }
    Unmark();
    // A message still here is the failure noted in the loop, as AskAboutMatch clears its question.
    if (!view_.message.empty()) return;
    view_.message = (replaced == 0 && !cancelled ? "not found: " + lastSearch_.text
                                                 : "replaced " + std::to_string(replaced)) +
                    (cancelled ? " (cancelled)" : "");
}

void EditorSession::GoToLine() {
    const std::optional<std::string> answer = AskGoTo([this] { Redraw(); });
    if (!answer || answer->empty()) return;
    int line = 0, column = 0;
    if (!ReadPlace(*answer, line, column)) {
        view_.message = "not a line: '" + *answer + "' (want LINE or LINE:COLUMN, from 1)";
        return;
    }
    Unmark();
    // The column counts characters, as the status line does.
    const int to = std::min(line, model_.LineCount()) - 1;
    // A line beyond the end becomes the last one. The typed column counts from 1 and the model
    // wants bytes: column 3 of "éab" is character 2, which starts at byte 3.
    model_.SetCursor({to, text::ByteOfChar(model_.LineText(to), column - 1)});
}

// Writes the text to path and says how that went. The name is checked first, then the file is
// opened and locked, its state is compared with onDisk_, and only then is it replaced; onDisk_ and
// the saved mark change after that. With asked set the user has already agreed to overwrite this
// name, which leaves out the questions. error carries the reason for a refusal, and after
// Written::Yes the warnings, each led by "; ".
EditorSession::Written EditorSession::WriteTo(const std::string &path, bool asked,
                                              std::string &error) {
    // A file this session started ends its last line, as a text file does;
    // a file that was there keeps its bytes as they were.
    const int last = model_.LineCount() - 1;
    // The ending goes into the file only, not into the model, so later saves of this session add
    // it again.
    const bool endLastLine = view_.newFile && !model_.LineText(last).empty();
    const std::string_view ending = editor::EndingBytes(model_.DominantEnding());
    const std::string name = BaseName(path);
    const bool ownFile = !asked && path == path_;
    if (ownFile) {
        if (const std::optional<std::string> elsewhere = NameNowElsewhere(path, onDisk_.linkTarget)) {
            error = *elsewhere;
            return Written::NameElsewhere;
        }
        if (onDisk_.status && FileIsMissing(path) &&
            !Confirm(name + " was deleted on disk since it was opened. Save it again? (y/n)")) {
            return Written::Declined;
        }
    }
    LockWait wait;
    bool waited = false;
    // Asked while another program holds the lock. The message is drawn once, and Esc makes this
    // return false, which gives up the wait.
    wait.stillWanted = [&](bool firstTime) {
        if (firstTime) {
            view_.message = name + " is locked by another program: waiting (Esc gives up)";
            Redraw();
            waited = true;
        }
        return !EscapeTypedMeanwhile();
    };
    try {
        // The lambda limits the life of drop: keys typed during the wait are thrown away as soon
        // as the opening ends, before a question below could take them for its answer.
        const OpenedFile file = [&] {
            const DropKeysTypedWhileWaiting drop{waited};
            return FileIsMissing(path) ? OpenFolderFor(path) : OpenRegularFile(path, Locking::Exclusive, wait);
        }();
        if (file.exists()) {
            RemoveStaleTemporaries(file.folder.get(), file.name);
            // Without a status the session began with no file, so one found now was made by
            // someone else.
            if (!asked && (!onDisk_.status || !SameVersion(*onDisk_.status, file.status)) &&
                !Confirm(name + " changed on disk since it was opened. Overwrite it? (y/n)")) {
                return Written::Declined;
            }
            if (!asked && IsReadOnly(file) &&
                !Confirm(name + " is read-only. Replace it anyway? (y/n)")) {
                return Written::DeclinedReadOnly;
            }
        }
        const Replacement replaced = ReplaceContent(file, [&](std::FILE *out) {
            return WriteModelText(model_, out) &&
                   (!endLastLine || std::fwrite(ending.data(), 1, ending.size(), out) == ending.size());
        });
        // The new state becomes the one to compare with, or the next save would take this one for
        // a foreign change.
        onDisk_.status = replaced.written;
        onDisk_.linkTarget = LinkTarget(path);
        for (const std::string &warning : replaced.warnings) error += "; " + warning;
    } catch (const LockWaitCancelled &cancelled) {
        error = cancelled.what();
        return Written::Declined;
    } catch (const CommandError &failure) {
        error = failure.what();
        return Written::Failed;
    }
    model_.MarkSaved();
    return Written::Yes;
}

// Gives true only when the text reached a file, which Quit relies on before it leaves. A refusal
// by the user ends here; a name that cannot be used leads on to SaveAs, whose result counts.
bool EditorSession::Save() {
    std::string error;
    switch (WriteTo(path_, false, error)) {
    case Written::Yes: view_.message = "saved" + error; return true;
    // error is empty when the user said no, and filled when the wait for a lock was given up.
    case Written::Declined: view_.message = error.empty() ? "not saved" : error; return false;
    case Written::NameElsewhere:
        view_.message = error + ": save the text under another name";
        return SaveAs();
    case Written::DeclinedReadOnly:
        // Not over its permissions, then: elsewhere.
        view_.message = path_ + " is read-only: save the text under another name";
        return SaveAs();
    case Written::Failed: break;
    }
    view_.message = error;
    return SaveAs();
}

// Asks for names until one is written or the dialog is left. Each try starts from the last answer,
// and the session's own path changes only after a write succeeded.
bool EditorSession::SaveAs() {
    std::string path = path_;
    for (;;) {
        Redraw();  // the dialog lies over the status line's word on the last try
        const std::optional<std::string> answer = AskSaveAs(path, "Save as", [this] { Redraw(); });
        if (!answer || answer->empty()) {
            view_.message = "not saved";
            return false;
        }
        path = *answer;
        if (ReadOnly(path)) {
            view_.message = path + " is read-only: choose another name";
            continue;
        }
        if (path != path_ && !FileIsMissing(path) &&
            !Confirm(path + " exists: replace it? (y/n)")) {
            continue;
        }
        std::string error;
        // Another name was confirmed above; the file's own is asked about as
        // a save is.
        const Written written = WriteTo(path, path != path_, error);
        if (written == Written::Yes) {
            SetPath(path);
            view_.message = "saved as " + path + error;
            return true;
        }
        if (written == Written::NameElsewhere) {
            view_.message = error + ": choose another name";
        } else {
            view_.message = error.empty() ? "not saved" : error;
        }
    }
}

// Any key but a plain y or Y means no; a resize only draws the question again.
bool EditorSession::Confirm(const std::string &question) {
    view_.message = question;
    for (;;) {
        Redraw();
        const Key key = ReadKey();
        if (key.Is(KeyCode::Resize)) continue;
        view_.message.clear();
        return key.Is(KeyCode::Text) && !key.alt && (key.text == "y" || key.text == "Y");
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
            // A save that failed or was given up leaves done_ false, so the unsaved text stays
            // open.
            done_ = Save();
        } else if (answer == 'n' || answer == 'N') {
            done_ = true;
        }
        return;
    }
}

int EditorSession::ChooseFrom(const char *title, const std::vector<std::string> &entries) {
    hosting::MenuRequest request;
    request.wraps = true;
    request.title = title;
    for (const std::string &entry : entries) request.items.push_back({entry});
    const int chosen = RunMenuWindow(request, [this] { Redraw(); });
    Redraw();
    return chosen;
}

void EditorSession::OpenPluginMenu() {
    const hosting::PluginMenus menus = host_.Menus();
    RunChosen("Plug-in commands", menus.commands, "the plug-in offers no commands",
              [this](TerminalUi &ui, int item) { RunPluginCommand(ui, item); });
}

// As the host's editor does for a block that is not persistent, the block
// is dropped once the command changed the text, so the next key edits at
// the cursor and cannot replace the lines just commented. The cursor goes
// back to its line and character column.
void EditorSession::RunPluginCommand(TerminalUi &ui, int item) {
    const bool hadBlock = model_.CurrentBlock().kind != editor::BlockKind::None;
    const editor::TextPosition cursor = model_.Cursor();
    // Remembered as a character column, because the command may change the bytes that come before
    // it on the line.
    const int charColumn = text::CharOfByte(model_.LineText(cursor.line), cursor.pos);
    const uint64_t edits = model_.EditCount();
    std::optional<std::string> failure;
    // Caught here, so a failing plug-in costs only this command; in Run the exception would end
    // the session.
    try {
        Report(host_.OpenFromEditor(model_, ui, item));
    } catch (const std::exception &error) {
        failure = FailureText(error);
    }
    const bool changed = model_.EditCount() != edits;
    if (changed) Unmark();
    // The command may have removed lines, so the old line can lie past the end.
    const int line = std::min(cursor.line, model_.LineCount() - 1);
    model_.SetCursor({line, text::ByteOfChar(model_.LineText(line), charColumn)});
    // What a failed call changed is one undo step, as a whole call's is.
    if (failure) {
        view_.message = "the plug-in command failed: " + *failure +
                        (changed ? "; Ctrl+Z takes back what it changed" : "");
    } else if (!hadBlock) {
        view_.message = "no block is marked (Shift+arrows or Alt+Shift+arrows mark one)";
    }
}

// A failed call's settings batch is dropped: none of its changes is saved.
void EditorSession::OpenConfigurationMenu() {
    const hosting::PluginMenus menus = host_.Menus();
    RunChosen("Plug-in settings", menus.configurations, "the plug-in has no settings",
              [this](TerminalUi &ui, int item) {
                  try {
                      Report(host_.Configure(ui, item));
                  } catch (const std::exception &error) {
                      view_.message = "the plug-in's settings failed: " + FailureText(error) +
                                      "; none of their changes was saved";
                  }
              });
}

// There is one message line, so the worst news wins: a failed save, then a read warning, then a
// save warning. With none of them the message stays as it is.
void EditorSession::Report(const SettingsOutcome &outcome) {
    if (outcome.saveFailure)
        view_.message = outcome.saveFailure->brief;
    else if (outcome.readWarning)
        view_.message = outcome.readWarning->brief;
    else if (outcome.saveWarning)
        view_.message = outcome.saveWarning->brief;
}

void EditorSession::RunChosen(const char *title, const std::vector<std::string> &entries,
                              const char *whenNone,
                              const std::function<void(TerminalUi &, int)> &run) {
    if (entries.empty()) {
        view_.message = whenNone;
        return;
    }
    // The index of the chosen entry is the item number handed to run; below 0 nothing was chosen.
    const int item = ChooseFrom(title, entries);
    if (item < 0) return;
    TerminalUi ui([this] { Redraw(); });
    run(ui, item);
}

}  // namespace quillet::app::tui
