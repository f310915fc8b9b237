/*
 * Answers the plug-in's calls with fixed menu and dialog results and one of two editor callbacks.
 * ModelControl passes commands on to the served model, while ArithmeticControl works out its
 * replies from a few numbers and the latest insertion. The state is global, so one text of each
 * sort is served at a time. ServeModel must run before ModelControl is first called, since that
 * dereferences the pointer.
 */
#include "bench/bench_hosts.h"

#include <cstring>

#include "editor/hosting/editor_service.h"
#include "fuzz/fuzz_host.h"
#include "host/editor_records.h"

namespace quillet::bench {

int64_t EditorCalls = 0;
int MenuAnswer = 0;
int DialogAnswer = -1;

namespace {

int HOSTAPI AnswerMenu(int, int, int, int, uint32_t, const char *, const char *, const char *,
                       const int *, int *, const FarMenuItemEx *, int) {
    return MenuAnswer;
}

int HOSTAPI AnswerDialog(int, int, int, int, int, const char *, FarDialogItem *, int) {
    return DialogAnswer;
}

editor::EditorModel *Model = nullptr;

ArithmeticText Text;
// The line text went into since the walk began, where and how much.
struct Insertions {
    int line = -1;
    int position = 0;
    int length = 0;
};
Insertions Inserted;
int CursorLine = 0;
int CursorPosition = 0;
const char kLineText[] = "";

// SelStart and SelEnd of line n of the arithmetic text.
void SelectionOf(int n, EditorGetString *line) {
    line->SelStart = line->SelEnd = -1;
    if (n < Text.startLine || n > Text.endLine) return;
    if (Text.column) {
        line->SelStart = Text.startColumn;
        line->SelEnd = Text.endColumn;
        return;
    }
    line->SelStart = n == Text.startLine ? Text.startColumn : 0;
    line->SelEnd = n == Text.endLine ? Text.endColumn : -1;
}

}  // namespace

void BindPlugin(EditorControlService control) {
    fuzz::BindPlugin("Software\\QuilletBench", &AnswerMenu, &AnswerDialog, control);
}

void ServeModel(editor::EditorModel *model) { Model = model; }

int HOSTAPI ModelControl(int command, void *param) {
    ++EditorCalls;
    return hosting::ServeEditorCommand(*Model, command, param);
}

void ServeArithmeticText(const ArithmeticText &text) {
    Text = text;
    Inserted = {};
}

int HOSTAPI ArithmeticControl(int command, void *param) {
    ++EditorCalls;
    switch (command) {
    case ECTL_GETINFO: {
        auto *info = static_cast<EditorInfo *>(param);
        *info = EditorInfo{};
        info->TotalLines = Text.totalLines;
        info->BlockType = Text.column ? BTYPE_COLUMN : BTYPE_STREAM;
        info->BlockStartLine = Text.startLine;
        // ServeArithmeticText is called once before a benchmark's loop, so the insertion is
        // dropped here too, or the last line edited would still read back longer.
        Inserted = {};
        return 1;
    }
    case ECTL_GETSTRING: {
        auto *line = static_cast<EditorGetString *>(param);
        const int n = line->StringNumber;
        if (n < 0 || n >= Text.totalLines) return 0;
        line->StringText = kLineText;
        line->StringEOL = "\n";
        line->StringLength = Text.lineLength;
        SelectionOf(n, line);
        if (n == Inserted.line) {
            line->StringLength += Inserted.length;
            // With "//" put in at column 4, a selection of 4 to 12 reads back as 6 to 14. An end
            // of -1 is below the position and stays as it is.
            if (line->SelStart >= Inserted.position) line->SelStart += Inserted.length;
            if (line->SelEnd >= Inserted.position) line->SelEnd += Inserted.length;
        }
        return 1;
    }
    case ECTL_SETPOSITION: {
        const auto *position = static_cast<const EditorSetPosition *>(param);
        CursorLine = position->CurLine;
        CursorPosition = position->CurPos;
        return 1;
    }
    case ECTL_INSERTTEXT: {
        const int length = static_cast<int>(std::strlen(static_cast<const char *>(param)));
        // Uses the cursor left by the last ECTL_SETPOSITION. Another line replaces the record;
        // more text on the same line adds to the length but keeps the first position.
        if (CursorLine != Inserted.line) Inserted = {CursorLine, CursorPosition, 0};
        Inserted.length += length;
        return 1;
    }
    default:
        return 0;
    }
}

}  // namespace quillet::bench
