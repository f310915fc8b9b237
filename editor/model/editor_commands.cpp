// The host's editor commands, served from the model. The plug-in counts
// characters, the model bytes: positions are mapped at this boundary (the
// identity on lines of plain ASCII).
#include <cstring>
#include <new>
#include <stdexcept>

#include "editor/model/editor_model.h"
#include "editor/text/utf8_chars.h"
#include "host/editor_records.h"

namespace quillet::editor {
namespace {

// A negative offset is a mark, not a position (an end of -1 is what a stream block gives for a
// line it runs past), so it goes through unmapped.
int CharOfSelection(std::string_view text, bool ascii, int offset) {
    return ascii || offset < 0 ? offset : text::CharOfByte(text, offset);
}

}  // namespace

// Running out of memory or exceeding a container's size limit becomes the result 0, the same as a
// refused command. Any other exception would end the program, as the function is noexcept.
int EditorModel::HandleEditorCommand(int command, void *param) noexcept {
    try {
        return callLogging_ ? ServeLogged(command, param) : ServeCommand(command, param, nullptr);
    } catch (const std::bad_alloc &) {
    } catch (const std::length_error &) {
    }
    return 0;
}

// Kept out of line so that unlogged commands, the common case, pay nothing
// for building a log entry.
[[gnu::noinline]] int EditorModel::ServeLogged(int command, void *param) {
    EditorCall call;
    call.command = command;
    // The entry is stored only after the command returns, so one that throws leaves none in the
    // log.
    call.result = ServeCommand(command, param, &call);
    callLog_.push_back(std::move(call));
    return callLog_.back().result;
}

// `call` is null when calls are not logged. Otherwise a case notes its arguments before checking
// their range, so that a refused call is logged with what it asked for.
int EditorModel::ServeCommand(int command, void *param, EditorCall *call) {
    switch (command) {
    case ECTL_GETINFO: {
        auto *info = static_cast<EditorInfo *>(param);
        if (info == nullptr) return 0;
        *info = EditorInfo{};
        info->TotalLines = LineCount();
        const Block &block = CurrentBlock();
        info->BlockType = block.kind == BlockKind::Stream   ? BTYPE_STREAM
                          : block.kind == BlockKind::Column ? BTYPE_COLUMN
                                                            : BTYPE_NONE;
        info->BlockStartLine = block.kind == BlockKind::None ? 0 : block.startLine;
        return 1;
    }
    case ECTL_GETSTRING: {
        auto *string = static_cast<EditorGetString *>(param);
        if (string == nullptr) return 0;
        const int line = string->StringNumber;
        if (call != nullptr) call->line = line;
        if (line < 0 || line >= LineCount()) return 0;
        const LineRecord &record = lines_[static_cast<size_t>(line)];
        const std::string_view text(record.data, static_cast<size_t>(record.length));
        // Only lines of kind Other need their characters counted; on the rest a byte offset is
        // already a character offset.
        const bool ascii = KindOf(line) != text::LineKind::Other;
        const LineSelection selection = SelectionOn(line);
        // The record gets a pointer into the model's line, not a copy. The length beside it counts
        // characters: "é1" is 3 bytes in UTF-8 but gives 2.
        string->StringText = record.data;
        string->StringEOL = EndingText(record.ending);
        string->StringLength = ascii ? record.length : text::CharCount(text);
        string->SelStart = CharOfSelection(text, ascii, selection.start);
        string->SelEnd = CharOfSelection(text, ascii, selection.end);
        return 1;
    }
    case ECTL_SETPOSITION: {
        const auto *position = static_cast<const EditorSetPosition *>(param);
        if (position == nullptr) return 0;
        if (call != nullptr) {
            call->line = position->CurLine;
            call->position = position->CurPos;
        }
        const int line = position->CurLine;
        // The line must be in range before KindOf and LineText are asked about it.
        if (position->CurPos < 0 || line < 0 || line >= LineCount()) return 0;
        const bool ascii = KindOf(line) != text::LineKind::Other;
        // Maps the other way from ECTL_GETSTRING: in "é1", character 1 is byte 2.
        const int byte = ascii ? position->CurPos : text::ByteOfChar(LineText(line), position->CurPos);
        return SetCursor({line, byte}) ? 1 : 0;
    }
    case ECTL_INSERTTEXT: {
        const auto *text = static_cast<const char *>(param);
        if (call != nullptr) {
            // The command carries no position of its own, so the cursor is noted, and before the
            // insertion, which can move it.
            call->line = cursor_.line;
            call->position = cursor_.pos;
            if (text != nullptr) call->text = text;
        }
        if (text == nullptr) return 0;
        // No length comes with the text: it is taken up to its first NUL.
        return InsertText(cursor_, std::string_view(text, std::strlen(text))) ? 1 : 0;
    }
    default: return 0;
    }
}

}  // namespace quillet::editor
