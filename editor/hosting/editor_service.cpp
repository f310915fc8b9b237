/*
 * Answers a plug-in's editor commands by moving data between the caller's record and the model.
 * ServeEditorCommand picks a handler by command number, and a handler returns 0 for a null record
 * or a line out of range. The records count characters while the model counts bytes, so positions
 * on lines that are not all ASCII are converted on the way, and those on ASCII lines pass through
 * unchanged. ServeEditorControl holds no model and asks PluginCallScope for the editor to forward
 * to.
 */
#include "editor/hosting/editor_service.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include "editor/hosting/plugin_call_scope.h"
#include "editor/text/utf8_chars.h"
#include "host/editor_records.h"

namespace quillet::hosting {
namespace {

using editor::Block;
using editor::BlockKind;
using editor::EditorModel;
using editor::LineSelection;

bool IsAscii(const EditorModel &model, int line) {
    return model.KindOf(line) != text::LineKind::Other;
}

// For a caller that already holds the line's text, as GetString does.
bool IsAscii(const EditorModel &model, int line, std::string_view lineText) {
    return model.KindOf(line, lineText) != text::LineKind::Other;
}

int GetInfo(const EditorModel &model, void *param) {
    auto *info = static_cast<EditorInfo *>(param);
    if (info == nullptr) return 0;
    *info = EditorInfo{};
    info->TotalLines = model.LineCount();
    const Block &block = model.CurrentBlock();
    info->BlockType = BlockTypeOf(block);
    info->BlockStartLine = block.kind == BlockKind::None ? 0 : block.startLine;
    return 1;
}

// A line that is not all ASCII counted in characters, off the common path.
[[gnu::noinline]] void CountChars(EditorGetString &string, std::string_view text, LineSelection selection) {
    string.StringLength = text::CharCount(text);
    string.SelStart = text::CharOfSelection(text, false, selection.start);
    string.SelEnd = text::CharOfSelection(text, false, selection.end);
}

int GetString(const EditorModel &model, void *param) {
    auto *string = static_cast<EditorGetString *>(param);
    if (string == nullptr) return 0;
    // StringNumber is the one field read as input. A number outside 0 to LineCount() - 1, -1
    // included, fails before anything in the record is written.
    const int line = string->StringNumber;
    if (line < 0 || line >= model.LineCount()) return 0;
    const EditorModel::LineView view = model.Line(line);
    const LineSelection selection = model.SelectionOn(line);
    string->StringText = view.data;
    string->StringEOL = editor::EndingText(view.ending);
    if (IsAscii(model, line, view.text())) {
        string->StringLength = view.size;
        string->SelStart = selection.start;
        string->SelEnd = selection.end;
    } else {
        CountChars(*string, view.text(), selection);
    }
    return 1;
}

// The byte of a character on a line that is not all ASCII, off the common
// path.
[[gnu::noinline]] int ByteOfCharOn(const EditorModel &model, int line, int pos) {
    return text::ByteOfChar(model.LineText(line), pos);
}

int SetPosition(EditorModel &model, const void *param) {
    const auto *position = static_cast<const EditorSetPosition *>(param);
    if (position == nullptr) return 0;
    const int line = position->CurLine;
    if (position->CurPos < 0 || line < 0 || line >= model.LineCount()) return 0;
    // On a line that begins with a two-byte character, CurPos 1 becomes byte 2. No upper bound is
    // checked here; what SetCursor returns decides.
    const int byte = IsAscii(model, line) ? position->CurPos : ByteOfCharOn(model, line, position->CurPos);
    return model.SetCursor({line, byte}) ? 1 : 0;
}

int InsertText(EditorModel &model, const void *param) {
    const auto *text = static_cast<const char *>(param);
    if (text == nullptr) return 0;
    // The text ends at its first NUL, so a NUL cannot be inserted this way, although a line may
    // hold one.
    return model.InsertText(model.Cursor(), std::string_view(text, std::strlen(text))) ? 1 : 0;
}

// Running out of memory fails the command. Each command is a call of its
// own, entered straight from the switch: a walk's commands do not pay for
// the registers the others need.
template <auto Command, class Model>
[[gnu::noinline]] int Guarded(Model &model, void *param) noexcept {
    // Only these two exceptions turn into a 0; with noexcept on the function, one of another type
    // would terminate the process.
    try {
        return Command(model, param);
    } catch (const std::bad_alloc &) {
    } catch (const std::length_error &) {
    }
    return 0;
}

}  // namespace

int BlockTypeOf(const Block &block) {
    switch (block.kind) {
    case BlockKind::Stream: return BTYPE_STREAM;
    case BlockKind::Column: return BTYPE_COLUMN;
    case BlockKind::None: break;
    }
    return BTYPE_NONE;
}

int ServeEditorCommand(EditorModel &model, int command, void *param) noexcept {
    switch (command) {
    // GetInfo is called without Guarded inside a noexcept function, so code added to it that can
    // throw needs the wrapper as well.
    case ECTL_GETINFO: return GetInfo(model, param);
    case ECTL_GETSTRING: return Guarded<GetString>(model, param);
    case ECTL_SETPOSITION: return Guarded<SetPosition>(model, param);
    case ECTL_INSERTTEXT: return Guarded<InsertText>(model, param);
    default: return 0;
    }
}

int HOSTAPI ServeEditorControl(int command, void *param) noexcept {
    EditorCommands *editor = PluginCallScope::Editor();
    return editor == nullptr ? 0 : editor->Serve(command, param);
}

}  // namespace quillet::hosting
