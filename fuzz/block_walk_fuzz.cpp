// The block walk against an editor whose every answer comes from the input:
// any line count, block start and selection columns, answers that change
// between two reads of a line. The walk must end, read no line outside the
// block and the one line after it, read no line more than twice, and insert
// only its own markers on lines it has read.
//
// Input: a style byte (bit 0: paired), then TotalLines, BlockType and
// BlockStartLine, then for each line read, in order, two answers of three
// numbers (StringLength, SelStart, SelEnd): one for its first read and one
// for a second. A number is one byte b, b - 2 for b < 0xF8, else the next
// four bytes as a little-endian int32. Past the input every line is outside
// the block, so the walk ends however many lines the editor claims.
#include <cstring>
#include <map>

#include "commenting/block_walk.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_host.h"
#include "host/editor_records.h"

namespace {

struct Input {
    const uint8_t *data;
    size_t size;
    size_t used;

    bool AtEnd() const { return used >= size; }
    uint8_t Byte() { return AtEnd() ? 0 : data[used++]; }
    int32_t Number() {
        const uint8_t b = Byte();
        if (b < 0xF8) return b - 2;
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= uint32_t{Byte()} << (8 * i);
        return static_cast<int32_t>(value);
    }
};

struct LineAnswer {
    int32_t length, selStart, selEnd;
};

struct Session {
    Input *input;
    const CommentKind *kind;
    EditorInfo info;
    std::map<int, int> readsOfLine;
    LineAnswer reread;  // the answer kept for the line's second read
    int lastLineRead;
    bool pastBlock;  // a line was first reported outside the block
    int pastLine;
    int calls;
    bool positionPending;  // a position was set and no marker inserted yet
};

Session *Current;

void AnswerInfo(Session &s, EditorInfo *info) {
    Input &input = *s.input;
    // The reserved fields hold garbage: nothing may depend on them.
    std::memset(info, 0xA5, sizeof *info);
    info->TotalLines = input.Number();
    info->BlockType = input.Number();
    info->BlockStartLine = input.Number();
    s.info = *info;
}

void AnswerLine(Session &s, EditorGetString *line) {
    const int number = line->StringNumber;
    FUZZ_REQUIRE(!s.pastBlock);
    FUZZ_REQUIRE(number >= s.info.BlockStartLine && number < s.info.TotalLines);
    FUZZ_REQUIRE(number >= s.lastLineRead);
    const bool firstRead = ++s.readsOfLine[number] == 1;
    FUZZ_REQUIRE(s.readsOfLine[number] <= 2);
    s.lastLineRead = number;

    Input &input = *s.input;
    LineAnswer answer = s.reread;
    if (firstRead) {
        if (input.AtEnd()) {
            answer = {0, -1, -1};
            s.reread = answer;
        } else {
            answer = {input.Number(), input.Number(), input.Number()};
            s.reread = {input.Number(), input.Number(), input.Number()};
        }
    }
    line->StringText = nullptr;  // the walk never reads a line's characters
    line->StringEOL = nullptr;
    line->StringLength = answer.length;
    line->SelStart = answer.selStart;
    line->SelEnd = answer.selEnd;
    if (firstRead && (line->SelStart == -1 || line->SelStart == line->SelEnd)) {
        s.pastBlock = true;
        s.pastLine = number;
    }
}

void TakePosition(Session &s, const EditorSetPosition *position) {
    // Markers go only on lines already read, never on the line past the block.
    FUZZ_REQUIRE(s.readsOfLine.count(position->CurLine) != 0);
    FUZZ_REQUIRE(!(s.pastBlock && position->CurLine == s.pastLine));
    FUZZ_REQUIRE(position->CurTabPos == -1 && position->TopScreenLine == -1 &&
                 position->LeftPos == -1 && position->Overtype == 0);
    s.positionPending = true;
}

void TakeInsertion(Session &s, const char *text) {
    FUZZ_REQUIRE(s.positionPending);
    s.positionPending = false;
    const bool begin = std::strcmp(text, s.kind->BeginMarker) == 0;
    const bool end = s.kind->Style == CommentStyle::Paired &&
                     std::strcmp(text, s.kind->EndMarker) == 0;
    FUZZ_REQUIRE(begin || end);
}

int HOSTAPI FakeEditorControl(int command, void *param) {
    Session &s = *Current;
    ++s.calls;
    FUZZ_REQUIRE(param != nullptr);
    switch (command) {
    case ECTL_GETINFO:
        FUZZ_REQUIRE(s.calls == 1);
        AnswerInfo(s, static_cast<EditorInfo *>(param));
        break;
    case ECTL_GETSTRING:
        AnswerLine(s, static_cast<EditorGetString *>(param));
        break;
    case ECTL_SETPOSITION:
        TakePosition(s, static_cast<const EditorSetPosition *>(param));
        break;
    case ECTL_INSERTTEXT:
        TakeInsertion(s, static_cast<const char *>(param));
        break;
    default:
        FUZZ_REQUIRE(!"a command the walk does not use");
    }
    // The walk ignores results; they alternate.
    return s.calls & 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Input input{data, size, 0};
    static const CommentKind kLineKind = {"//", "", CommentStyle::Line};
    static const CommentKind kPairedKind = {"/*", "*/", CommentStyle::Paired};
    const CommentKind *kind = (input.Byte() & 1) != 0 ? &kPairedKind : &kLineKind;

    Session session{&input, kind, {}, {}, {0, -1, -1}, INT32_MIN, false, 0, 0, false};
    Current = &session;
    quillet::fuzz::BindPlugin("Software\\Host\\Plugins", nullptr, nullptr, &FakeEditorControl);
    CommentSelectedBlock(kind);

    FUZZ_REQUIRE(session.calls >= 1);
    if (session.info.BlockType == 0) FUZZ_REQUIRE(session.calls == 1);
    // A marker needs a position and an insertion; each line at most two of
    // each besides its two reads, and one closing marker after the last.
    const int lines = static_cast<int>(session.readsOfLine.size());
    FUZZ_REQUIRE(session.calls <= 1 + 6 * lines + 2);
    FUZZ_REQUIRE(!session.positionPending);
    Current = nullptr;
    return 0;
}
