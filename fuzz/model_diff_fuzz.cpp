// The editor model against a plain reference (fuzz/model_reference.h): the
// same loaded text, then the same inserts, deletes, splits, joins, runs of
// one marker over many lines, the block walk over stream and column blocks
// (one marker a line, or a pair; over a column block no edit has touched,
// every line of it gets its markers), blocks set and cleared, tab sizes, undo
// groups, steps joined to the last one, undo, redo and saves. After every
// step both must hold the same text, line by line, the same cursor, block
// and selection on every line, the same modified state and edit count, and
// views of edited lines handed out before must still read the same.
//
// Input (read from the end, as FuzzedDataProvider does): whether all text is
// plain (a, b, space, CR, LF) or of any pieces (those, NUL, a lone high
// byte, tab, a two-byte letter, a wide character, a combining mark), a count
// and that many pieces of text, cut to 64 bytes; then operations, each a
// byte naming it and its small numbers.
#include <fuzzer/FuzzedDataProvider.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editor/model/editor_model.h"
#include "editor/model/text_sink.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/model_reference.h"

namespace {

using quillet::editor::Block;
using quillet::editor::BlockKind;
using quillet::editor::EditorModel;
using quillet::editor::LineSelection;
using quillet::editor::TextPosition;
using quillet::fuzz::ModelReference;

// Pieces of text, line breaks last. Plain text (printable ASCII) takes the
// model's own paths for plain lines and the block walk's paths for runs.
struct Alphabet {
    std::span<const std::string_view> pieces;
    std::string Text(FuzzedDataProvider &input, size_t most, bool lineBreaks) const {
        const size_t last = pieces.size() - (lineBreaks ? 1 : 3);
        const size_t count = input.ConsumeIntegralInRange<size_t>(0, most);
        std::string text;
        for (size_t i = 0; i < count; ++i) text += pieces[input.ConsumeIntegralInRange<size_t>(0, last)];
        return text;
    }
};
constexpr std::string_view kAnyPieces[] = {
    "a", "b", " ", {"\0", 1}, "\xe9", "\t", "\xc3\xa9", "\xe4\xb8\x80", "\xcc\x81", "\r", "\n"};
constexpr std::string_view kPlainPieces[] = {"a", "b", " ", "\r", "\n"};

// A view handed out for an edited line, with what it read then.
struct HeldView {
    std::string_view view;
    std::string text;
};

// The model's text written out, compared with the expected text as it
// comes: no copy of it is made.
class ComparingSink : public quillet::editor::TextSink {
public:
    explicit ComparingSink(std::string_view expected) : expected_(expected) {}
    bool Write(const char *data, size_t size) override {
        same_ = same_ && expected_.substr(at_, size) == std::string_view(data, size);
        at_ += size;
        return true;
    }
    bool Same() const { return same_ && at_ == expected_.size(); }

private:
    std::string_view expected_;
    size_t at_ = 0;
    bool same_ = true;
};

void Compare(const EditorModel &model, const ModelReference &reference, uint64_t editsBefore,
             const std::vector<HeldView> &held) {
    const auto &lines = reference.lines();
    FUZZ_REQUIRE(model.LineCount() == reference.LineCount());
    static std::string text;  // reused, so that a comparison costs no allocation
    text.clear();
    for (size_t i = 0; i < lines.size(); ++i) {
        const int line = static_cast<int>(i);
        FUZZ_REQUIRE(model.LineEndingOf(line) == lines[i].ending);
        FUZZ_REQUIRE(model.LineLength(line) == static_cast<int>(lines[i].text.size()));
        text += lines[i].text;
        text += quillet::editor::EndingBytes(lines[i].ending);
    }
    ComparingSink sink(text);
    FUZZ_REQUIRE(model.WriteText(sink) && sink.Same());
    FUZZ_REQUIRE(model.Cursor() == reference.cursor());
    FUZZ_REQUIRE(model.Modified() == reference.modified());
    FUZZ_REQUIRE(model.CanUndo() == reference.canUndo());
    FUZZ_REQUIRE(model.CanRedo() == reference.canRedo());
    FUZZ_REQUIRE(model.EditCount() - editsBefore == static_cast<uint64_t>(reference.editCount()));
    for (const HeldView &view : held) FUZZ_REQUIRE(view.view == view.text);

    FUZZ_REQUIRE(model.CurrentBlock() == reference.block());
    // A column block's selection reads the line's text, which would use up
    // the room that keeps the held views valid.
    if (!held.empty() && reference.block().kind == BlockKind::Column) return;
    for (int line = -1; line < reference.LineCount(); ++line) {
        FUZZ_REQUIRE(model.SelectionOn(line) == reference.SelectionOn(line));
    }
}

// The block walk as the plug-in makes it, line by line, over both: each
// line's selection read (the same on both) and a marker put at its start;
// for pairs, a begin marker where no comment is open, the selection read
// again and an end marker at its (moved) end where the block ends on the
// line; a comment still open past the block is closed at the end the last
// line had when read.
void WalkBlock(EditorModel &model, ModelReference &reference, bool paired,
               const std::string &begin, const std::string &end) {
    const auto read = [&](int line) {
        const LineSelection selection = model.SelectionOn(line);
        FUZZ_REQUIRE(selection == reference.SelectionOn(line));
        return selection;
    };
    const auto insert = [&](int line, int pos, const std::string &marker) {
        FUZZ_REQUIRE(model.InsertText({line, pos}, marker) == reference.Insert({line, pos}, marker));
    };
    const Block block = model.CurrentBlock();
    if (block.kind == BlockKind::None) return;
    // A rectangle no edit has touched gives every one of its lines a span.
    const bool rectangle = block.kind == BlockKind::Column && !reference.anyPinned();
    bool closed = true;
    int remembered = 0;
    int line = block.startLine;
    for (; line < model.LineCount(); ++line) {
        LineSelection selection = read(line);
        if (selection.start == -1 || selection.start == selection.end) break;
        if (!paired) {
            insert(line, selection.start, begin);
            continue;
        }
        remembered = model.LineLength(line);
        const bool endsHere = selection.end >= 0;
        const bool begins = closed;
        if (begins) {
            insert(line, selection.start, begin);
            closed = false;
        }
        if (begins || endsHere) {
            selection = read(line);
            remembered = model.LineLength(line);
        }
        if (endsHere) {
            insert(line, selection.end, end);
            closed = true;
        }
    }
    if (paired && !closed) insert(line - 1, remembered, end);
    if (rectangle) FUZZ_REQUIRE(line > block.endLine);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    constexpr size_t kLongestText = 64;
    FuzzedDataProvider input(data, size);
    const Alphabet alphabet{input.ConsumeBool() ? std::span<const std::string_view>(kPlainPieces)
                                                : std::span<const std::string_view>(kAnyPieces)};
    std::string loaded = alphabet.Text(input, kLongestText, true);
    if (loaded.size() > kLongestText) loaded.resize(kLongestText);
    // One model for every input, so that its arena's memory is reused: a
    // load leaves it as a new model would be, the tab size aside.
    static EditorModel model;
    FUZZ_REQUIRE(model.LoadBytes(loaded));
    FUZZ_REQUIRE(model.SetTabSize(quillet::text::kDefaultTabSize));
    FUZZ_REQUIRE(!model.Modified() && !model.CanUndo() && !model.CanRedo());
    FUZZ_REQUIRE(model.CurrentBlock().kind == BlockKind::None && model.Cursor() == TextPosition{});
    const uint64_t editsBefore = model.EditCount();
    ModelReference reference(loaded);
    std::vector<HeldView> held;
    int depth = 0;

    const auto position = [&](int reach = 12) {
        const int line = input.ConsumeIntegralInRange<int>(-1, model.LineCount());
        return TextPosition{line, input.ConsumeIntegralInRange<int>(-1, reach)};
    };
    while (input.remaining_bytes() > 0) {
        bool changed = true;
        switch (input.ConsumeIntegralInRange<int>(0, 16)) {
        case 0: {
            const TextPosition at = position();
            const std::string text = alphabet.Text(input, 4, input.ConsumeBool());
            FUZZ_REQUIRE(model.InsertText(at, text) == reference.Insert(at, text));
            break;
        }
        case 1: {
            const TextPosition at = position();
            const int count = input.ConsumeIntegralInRange<int>(-1, 6);
            FUZZ_REQUIRE(model.DeleteText(at, count) == reference.Delete(at, count));
            break;
        }
        case 2: {
            const TextPosition at = position();
            FUZZ_REQUIRE(model.SplitLine(at) == reference.Split(at));
            break;
        }
        case 3: {
            const int line = position().line;
            FUZZ_REQUIRE(model.JoinLines(line) == reference.Join(line));
            break;
        }
        case 4: {
            // One marker at one column on a run of lines, as the walk puts it.
            const TextPosition at = position();
            const int lines = input.ConsumeIntegralInRange<int>(1, 8);
            const std::string marker = alphabet.Text(input, 3, false);
            quillet::editor::ScopedUndoGroup group(model);
            reference.BeginGroup();
            for (int line = at.line; line < at.line + lines; ++line) {
                FUZZ_REQUIRE(model.InsertText({line, at.pos}, marker) ==
                             reference.Insert({line, at.pos}, marker));
            }
            reference.EndGroup();
            break;
        }
        case 5: FUZZ_REQUIRE(model.Undo() == reference.Undo()); break;
        case 6: FUZZ_REQUIRE(model.Redo() == reference.Redo()); break;
        case 7:
            if (depth < 3) {
                ++depth;
                model.BeginUndoGroup();
                reference.BeginGroup();
            }
            changed = false;
            break;
        case 8:
            if (depth > 0) {
                --depth;
                model.EndUndoGroup();
                reference.EndGroup();
            }
            changed = false;
            break;
        case 9: {
            const TextPosition at = position();
            FUZZ_REQUIRE(model.SetCursor(at) == reference.SetCursor(at));
            changed = false;
            break;
        }
        case 10:
            // Saved between commands, never inside one.
            if (depth == 0) {
                model.MarkSaved();
                reference.MarkSaved();
            }
            changed = false;
            break;
        case 11: {
            // Views of edited lines stay valid for the next few asked for.
            const int line = position().line;
            if (line < 0 || line >= model.LineCount()) break;
            if (held.size() == EditorModel::kAssembledLines) held.erase(held.begin());
            held.push_back({model.LineText(line), reference.lines()[static_cast<size_t>(line)].text});
            changed = false;
            break;
        }
        case 12: {
            // Columns reach past a line of tabs.
            const auto kind = static_cast<BlockKind>(input.ConsumeIntegralInRange<int>(0, 2));
            const TextPosition start = position(40);
            const TextPosition end = position(40);
            const Block block{kind, start.line, start.pos, end.line, end.pos};
            FUZZ_REQUIRE(model.SetBlock(block) == reference.SetBlock(block));
            changed = false;
            break;
        }
        case 13:
            model.ClearBlock();
            reference.ClearBlock();
            changed = false;
            break;
        case 14: {
            // One command: the block walk in one undo group.
            const bool paired = input.ConsumeBool();
            const std::string begin = alphabet.Text(input, 3, false);
            const std::string end = alphabet.Text(input, 3, false);
            quillet::editor::ScopedUndoGroup group(model);
            reference.BeginGroup();
            WalkBlock(model, reference, paired, begin, end);
            reference.EndGroup();
            break;
        }
        case 15:
            model.JoinNextEditToLastUndoStep();
            reference.JoinNextGroupToLast();
            changed = false;
            break;
        case 16: {
            const int cells = input.ConsumeIntegralInRange<int>(0, 8);
            FUZZ_REQUIRE(model.SetTabSize(cells) == reference.SetTabSize(cells));
            changed = false;
            break;
        }
        }
        if (changed) held.clear();
        Compare(model, reference, editsBefore, held);
    }
    while (depth-- > 0) {
        model.EndUndoGroup();
        reference.EndGroup();
    }
    held.clear();
    while (model.Undo()) {
        FUZZ_REQUIRE(reference.Undo());
        Compare(model, reference, editsBefore, held);
    }
    FUZZ_REQUIRE(!reference.Undo());
    FUZZ_REQUIRE(model.ToString() == loaded);
    // What the input made the model take is given back before it ends: an
    // input that ends holding more than it freed is run again by libFuzzer,
    // looking for a leak.
    FUZZ_REQUIRE(model.LoadBytes({}));
    return 0;
}
