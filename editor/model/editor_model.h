#pragma once
// The text being edited, its cursor and marked block, and the editor
// commands the plug-in sends (HandleEditorCommand), served as the host does.
//
// The loaded text stays one buffer; each line is a record pointing into it.
// An edited line gets a fresh copy in an arena, so old versions stay readable
// for undo and line pointers handed to the plug-in stay valid until the next
// load. Lines and positions count from 0; positions are byte offsets. A
// UTF-8 byte order mark at the start is kept aside: it is not part of line
// 1's text and is written back first.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "editor/model/block_state.h"
#include "editor/model/byte_buffer.h"
#include "editor/model/editor_types.h"
#include "editor/model/line_record.h"
#include "editor/model/text_arena.h"
#include "editor/model/undo_journal.h"
#include "editor/text/screen_cells.h"

namespace quillet::editor {

class EditorModel {
public:
    // One empty line.
    EditorModel();
    EditorModel(EditorModel &&) noexcept = default;
    EditorModel &operator=(EditorModel &&) noexcept = default;

    // Loading replaces the text, puts the cursor at (0, 0), clears the block
    // and the undo history and counts the text as saved. False, with the model
    // unchanged, when the text cannot be read or holds more lines (or a longer
    // line) than an int counts.
    bool LoadBytes(std::string_view bytes);
    // Takes the vector's storage: no copy when it has room for one more byte.
    bool LoadBuffer(std::vector<char> bytes);
    // Takes the buffer as it is: no copy.
    bool LoadBuffer(ByteBuffer bytes);
    bool LoadStream(std::FILE *file);
    bool LoadFile(const std::filesystem::path &path);

    // The text as bytes: exactly what was loaded while nothing changed.
    std::string ToString() const;
    bool WriteStream(std::FILE *file) const;
    // Replaces the file safely (see ReplaceFile) and counts the text as saved.
    bool WriteFile(const std::filesystem::path &path);

    // Lines as the host counts them: "a\nb\n" is "a", "b" and a last empty line.
    int LineCount() const { return static_cast<int>(lines_.size()); }
    // Lines a user sees: without the last line when it is empty (an empty text
    // has none), so "a\nb\n" and "a\nb" both have 2.
    int UserLineCount() const;
    // Empty / None for a line out of range.
    std::string_view LineText(int line) const;
    LineEnding LineEndingOf(int line) const;
    // CRLF when most loaded lines ended so, else LF; used for split lines.
    LineEnding DominantEnding() const { return dominantEnding_; }

    TextPosition Cursor() const { return cursor_; }
    // False (cursor unchanged) for a line out of range or a negative position;
    // the position may lie past the line's end.
    bool SetCursor(TextPosition position) {
        if (position.line < 0 || position.line >= LineCount() || position.pos < 0) return false;
        cursor_ = position;
        return true;
    }

    bool HasByteOrderMark() const { return byteOrderMark_; }

    // Cells between tab stops, for column blocks (1 to text::kMaxTabSize).
    int TabSize() const { return tabSize_; }
    bool SetTabSize(int cells);

    const Block &CurrentBlock() const { return block_.block(); }
    // False (block unchanged) when the block does not fit the text: a stream
    // block must start on a line and end no later than (line count, 0), a
    // column block must cover existing lines, starts no later than ends,
    // columns not negative.
    bool SetBlock(const Block &block);
    void ClearBlock() { block_.Clear(); }
    // The block's bytes on a line. On a line of a column block: the
    // characters whose first cell lies in the block's cells, the line taken
    // as padded with spaces.
    LineSelection SelectionOn(int line) const {
        if (block_.block().kind != BlockKind::Column) return block_.StreamSelectionOn(line);
        return ColumnSelectionOn(line);
    }

    // Edits. Each returns false and changes nothing when its arguments do not
    // fit the text. The cursor and the block follow every edit (text_change.h).
    //
    // Inserts text into one line: past the line's end, the line is first
    // padded with spaces up to `at`. Text holding CR or LF is refused: it
    // would change where lines end.
    bool InsertText(TextPosition at, std::string_view text);
    // Removes `count` characters inside one line, from `at`.
    bool DeleteText(TextPosition at, int count);
    // Breaks a line at a position from 0 to its length. The new line keeps the
    // old ending; the first part ends with the dominant ending.
    bool SplitLine(TextPosition at);
    // Joins a line with the next; the joined line keeps the next one's ending.
    bool JoinLines(int line);

    // Everything between the outermost Begin and End is undone as one step.
    // An edit outside any group is a step of its own.
    void BeginUndoGroup();
    void EndUndoGroup() { journal_.EndGroup(); }
    // The next group (or edit outside one) does not make an undo step of its
    // own but goes on the last one, unless the text was saved in between.
    void JoinNextEditToLastUndoStep() { journal_.JoinNextGroupToLast(); }
    // Undoes the last group, restoring the cursor and block from before it.
    // False when there is nothing to undo or a group is open.
    bool Undo() { return Replay(false); }
    bool CanUndo() const { return journal_.CanUndo(); }
    // Redoes the group undone last, restoring the cursor and block from after
    // it; a new edit forgets what could be redone.
    bool Redo() { return Replay(true); }
    bool CanRedo() const { return journal_.CanRedo(); }
    // Without undo, edits keep no history (for batch runs over large texts).
    // Refused while a group is open.
    bool SetUndoEnabled(bool enabled) { return journal_.SetEnabled(enabled); }
    bool Modified() const { return !journal_.AtSavePoint(); }
    // Goes up by one with every edit (not with undo): tells whether a
    // command changed the text.
    uint64_t EditCount() const { return editCount_; }
    void MarkSaved() { journal_.MarkSaved(); }

    // Serves the host service EditorControl: 1 on success, 0 on failure or an
    // unknown command. Never throws: running out of memory fails the command.
    // Positions the plug-in sends and gets count characters (utf8_chars.h);
    // a position inside a character is never served. ECTL_GETSTRING's
    // StringText points to the line's bytes, StringLength counts its
    // characters, and the text need not end in a NUL (lines may hold NUL
    // bytes); ECTL_INSERTTEXT refuses text with CR or LF, as InsertText does.
    int HandleEditorCommand(int command, void *param) noexcept;

    // Off by default. When on, every command is logged with its result.
    void SetCallLogging(bool enabled) { callLogging_ = enabled; }
    const std::vector<EditorCall> &CallLog() const { return callLog_; }
    void ClearCallLog() { callLog_.clear(); }

private:
    bool Adopt(ByteBuffer bytes);
    LineSelection ColumnSelectionOn(int line) const;
    // The kind of a line's text. The last line asked about is remembered, and
    // kept up to date through insertions, so the commands the plug-in sends
    // for one line scan it once.
    text::LineKind KindOf(int line) const;
    EditorState CurrentState() const { return {cursor_, block_}; }
    void ApplyChange(const TextChange &change);
    bool Replay(bool redo);
    UndoStep InverseOf(const UndoStep &step) const;
    void Revert(const UndoStep &step);
    int ServeCommand(int command, void *param, EditorCall *call);
    int ServeLogged(int command, void *param);

    ByteBuffer source_;
    TextArena arena_;
    std::vector<LineRecord> lines_;
    LineEnding dominantEnding_ = LineEnding::Lf;
    bool byteOrderMark_ = false;
    struct KnownKind {
        int line = -1;
        const char *data = nullptr;
        int32_t length = 0;
        text::LineKind kind = text::LineKind::Other;
    };
    mutable KnownKind knownKind_;
    uint64_t editCount_ = 0;
    int tabSize_ = text::kDefaultTabSize;
    TextPosition cursor_;
    BlockState block_;
    UndoJournal journal_;
    bool callLogging_ = false;
    std::vector<EditorCall> callLog_;
};

// Opens an undo group for its lifetime.
class ScopedUndoGroup {
public:
    explicit ScopedUndoGroup(EditorModel &model) : model_(model) { model_.BeginUndoGroup(); }
    ~ScopedUndoGroup() { model_.EndUndoGroup(); }
    ScopedUndoGroup(const ScopedUndoGroup &) = delete;
    ScopedUndoGroup &operator=(const ScopedUndoGroup &) = delete;

private:
    EditorModel &model_;
};

}  // namespace quillet::editor
