#include "commenting/block_walk.h"

#include "host/editor_records.h"
#include "plugin/host_state.h"

namespace {

constexpr EditorSetPosition kPositionTemplate = {0, 0, -1, -1, -1, 0};

void Control(int command, void *param) { HostServices.EditorControl(command, param); }

void ReadLine(EditorGetString *line) { Control(ECTL_GETSTRING, line); }

// Moves the cursor to (line, column) and inserts text there.
void InsertAt(EditorSetPosition *position, int line, int column, const char *text) {
    position->CurLine = line;
    position->CurPos = column;
    Control(ECTL_SETPOSITION, position);
    Control(ECTL_INSERTTEXT, const_cast<char *>(text));
}

}  // namespace

void CommentSelectedBlock(const CommentKind *kind) {
    const bool paired = kind->Style == CommentStyle::Paired;
    int rememberedLength = 0;
    bool commentClosed = true;

    EditorInfo info{};
    Control(ECTL_GETINFO, &info);
    if (info.BlockType == 0) return;

    EditorGetString line{};
    int lineNumber = info.BlockStartLine;
    for (; lineNumber < info.TotalLines; ++lineNumber) {
        line.StringNumber = lineNumber;
        ReadLine(&line);
        EditorSetPosition position = kPositionTemplate;
        position.CurLine = lineNumber;

        if (line.SelStart == -1 || line.SelStart == line.SelEnd) {
            // Past the block: close a comment still open at the end of the
            // line above.
            if (paired && !commentClosed)
                InsertAt(&position, lineNumber - 1, rememberedLength, kind->EndMarker);
            return;
        }

        if (!paired) {
            InsertAt(&position, lineNumber, line.SelStart, kind->BeginMarker);
            continue;
        }

        rememberedLength = line.StringLength;
        const bool endsHere = line.SelEnd >= 0;
        bool beganHere = false;
        if (commentClosed) {
            InsertAt(&position, lineNumber, line.SelStart, kind->BeginMarker);
            commentClosed = false;
            beganHere = true;
        }
        if (beganHere || endsHere) {
            // Positions after an insertion are the ones the host reports now.
            ReadLine(&line);
            rememberedLength = line.StringLength;
        }
        if (endsHere) {
            InsertAt(&position, lineNumber, line.SelEnd, kind->EndMarker);
            commentClosed = true;
        }
    }

    // The selection ran on past the text's last line: close the comment after
    // that line's last character rather than leave it open.
    if (paired && !commentClosed) {
        EditorSetPosition position = kPositionTemplate;
        InsertAt(&position, lineNumber - 1, rememberedLength, kind->EndMarker);
    }
}
