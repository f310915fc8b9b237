// The editor model against a plain reference (a vector of lines, whole
// copies for undo): the same loaded text, then the same inserts, deletes,
// splits, joins, runs of one marker over many lines (as the block walk puts
// them), undo groups, undo, redo and saves. After every step both must hold
// the same text, line by line, the same cursor and the same modified state,
// and views of edited lines handed out before must still read the same.
//
// Input: a length byte and that many bytes of text (a small alphabet with
// CR, LF, NUL and a high byte), then operations, each a byte naming it and
// its small numbers.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "editor/model/editor_model.h"
#include "fuzz/fuzz_check.h"

namespace {

using quillet::editor::EditorModel;
using quillet::editor::LineEnding;
using quillet::editor::TextPosition;

struct Line {
    std::string text;
    LineEnding ending;
};

struct Snapshot {
    std::vector<Line> lines;
    TextPosition cursor;
    int version;
};

// The reference: every edit spelled out on whole strings.
class Reference {
public:
    explicit Reference(std::string_view text) {
        size_t crlf = 0;
        for (;;) {
            const size_t lf = text.find('\n');
            if (lf == std::string_view::npos) {
                lines_.push_back({std::string(text), LineEnding::None});
                break;
            }
            std::string_view content = text.substr(0, lf);
            LineEnding ending = LineEnding::Lf;
            if (!content.empty() && content.back() == '\r') {
                content.remove_suffix(1);
                ending = LineEnding::CrLf;
                ++crlf;
            }
            lines_.push_back({std::string(content), ending});
            text.remove_prefix(lf + 1);
        }
        dominant_ = crlf * 2 > lines_.size() - 1 ? LineEnding::CrLf : LineEnding::Lf;
    }

    const std::vector<Line> &lines() const { return lines_; }
    TextPosition cursor() const { return cursor_; }
    // Changed since the save, as far as the history tells.
    bool modified() const { return (depth_ > 0 && changed_) || version_ != savedVersion_; }
    bool canUndo() const { return !undo_.empty() && depth_ == 0; }
    bool canRedo() const { return !redo_.empty() && depth_ == 0; }

    bool SetCursor(TextPosition at) {
        if (at.line < 0 || at.line >= Count() || at.pos < 0) return false;
        cursor_ = at;
        return true;
    }

    void BeginGroup() {
        if (depth_++ == 0) {
            before_ = {lines_, cursor_, version_};
            changed_ = false;
        }
    }
    void EndGroup() {
        if (--depth_ > 0 || !changed_) return;
        undo_.push_back(before_);
        redo_.clear();
        version_ = nextVersion_++;
    }

    bool Insert(TextPosition at, std::string_view text) {
        if (at.line < 0 || at.line >= Count() || at.pos < 0) return false;
        if (text.find_first_of("\r\n") != std::string_view::npos) return false;
        if (text.empty()) return true;
        Group group(*this);
        std::string &line = lines_[static_cast<size_t>(at.line)].text;
        if (line.size() < static_cast<size_t>(at.pos)) line.resize(static_cast<size_t>(at.pos), ' ');
        line.insert(static_cast<size_t>(at.pos), text);
        if (cursor_.line == at.line && cursor_.pos >= at.pos) cursor_.pos += static_cast<int>(text.size());
        changed_ = true;
        return true;
    }

    bool Delete(TextPosition at, int count) {
        if (at.line < 0 || at.line >= Count() || at.pos < 0 || count < 0) return false;
        std::string &line = lines_[static_cast<size_t>(at.line)].text;
        if (static_cast<size_t>(at.pos) + static_cast<size_t>(count) > line.size()) return false;
        if (count == 0) return true;
        Group group(*this);
        line.erase(static_cast<size_t>(at.pos), static_cast<size_t>(count));
        if (cursor_.line == at.line && cursor_.pos > at.pos) {
            cursor_.pos = cursor_.pos >= at.pos + count ? cursor_.pos - count : at.pos;
        }
        changed_ = true;
        return true;
    }

    bool Split(TextPosition at) {
        if (at.line < 0 || at.line >= Count()) return false;
        Line &line = lines_[static_cast<size_t>(at.line)];
        if (at.pos < 0 || static_cast<size_t>(at.pos) > line.text.size()) return false;
        Group group(*this);
        Line rest{line.text.substr(static_cast<size_t>(at.pos)), line.ending};
        line.text.resize(static_cast<size_t>(at.pos));
        line.ending = dominant_;
        lines_.insert(lines_.begin() + at.line + 1, rest);
        if (cursor_.line == at.line && cursor_.pos >= at.pos) {
            cursor_ = {at.line + 1, cursor_.pos - at.pos};
        } else if (cursor_.line > at.line) {
            ++cursor_.line;
        }
        changed_ = true;
        return true;
    }

    bool Join(int line) {
        if (line < 0 || line + 1 >= Count()) return false;
        Group group(*this);
        Line &first = lines_[static_cast<size_t>(line)];
        const int length = static_cast<int>(first.text.size());
        first.text += lines_[static_cast<size_t>(line) + 1].text;
        first.ending = lines_[static_cast<size_t>(line) + 1].ending;
        lines_.erase(lines_.begin() + line + 1);
        if (cursor_.line == line) {
            cursor_.pos = std::min(cursor_.pos, length);
        } else if (cursor_.line == line + 1) {
            cursor_ = {line, length + cursor_.pos};
        } else if (cursor_.line > line + 1) {
            --cursor_.line;
        }
        changed_ = true;
        return true;
    }

    bool Undo() { return Step(undo_, redo_); }
    bool Redo() { return Step(redo_, undo_); }
    void MarkSaved() { savedVersion_ = version_; }

private:
    class Group {
    public:
        explicit Group(Reference &reference) : reference_(reference) { reference_.BeginGroup(); }
        ~Group() { reference_.EndGroup(); }

    private:
        Reference &reference_;
    };

    int Count() const { return static_cast<int>(lines_.size()); }

    bool Step(std::vector<Snapshot> &from, std::vector<Snapshot> &to) {
        if (from.empty() || depth_ > 0) return false;
        to.push_back({lines_, cursor_, version_});
        lines_ = from.back().lines;
        cursor_ = from.back().cursor;
        version_ = from.back().version;
        from.pop_back();
        return true;
    }

    std::vector<Line> lines_;
    LineEnding dominant_;
    TextPosition cursor_;
    int depth_ = 0;
    bool changed_ = false;
    Snapshot before_;
    std::vector<Snapshot> undo_;
    std::vector<Snapshot> redo_;
    int version_ = 0;
    int nextVersion_ = 1;
    int savedVersion_ = 0;
};

std::string Text(FuzzedDataProvider &input, size_t maxLength, bool lineBreaks) {
    static constexpr char kAlphabet[] = {'a', 'b', ' ', '\0', '\xe9', '\r', '\n'};
    const size_t length = input.ConsumeIntegralInRange<size_t>(0, maxLength);
    std::string text;
    for (size_t i = 0; i < length; ++i) {
        text += kAlphabet[input.ConsumeIntegralInRange<size_t>(0, lineBreaks ? 6 : 4)];
    }
    return text;
}

// A view handed out for an edited line, with what it read then.
struct HeldView {
    std::string_view view;
    std::string text;
};

void Compare(const EditorModel &model, const Reference &reference,
             const std::vector<HeldView> &held) {
    const std::vector<Line> &lines = reference.lines();
    FUZZ_REQUIRE(model.LineCount() == static_cast<int>(lines.size()));
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int line = static_cast<int>(i);
        FUZZ_REQUIRE(model.LineEndingOf(line) == lines[i].ending);
        FUZZ_REQUIRE(model.LineLength(line) == static_cast<int>(lines[i].text.size()));
        text += lines[i].text;
        text += quillet::editor::EndingBytes(lines[i].ending);
    }
    FUZZ_REQUIRE(model.ToString() == text);
    FUZZ_REQUIRE(model.Cursor() == reference.cursor());
    FUZZ_REQUIRE(model.Modified() == reference.modified());
    FUZZ_REQUIRE(model.CanUndo() == reference.canUndo());
    FUZZ_REQUIRE(model.CanRedo() == reference.canRedo());
    for (const HeldView &view : held) FUZZ_REQUIRE(view.view == view.text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string loaded = Text(input, 64, true);
    EditorModel model;
    FUZZ_REQUIRE(model.LoadBytes(loaded));
    Reference reference(loaded);
    std::vector<HeldView> held;
    int depth = 0;

    const auto position = [&] {
        const int line = input.ConsumeIntegralInRange<int>(-1, model.LineCount());
        return TextPosition{line, input.ConsumeIntegralInRange<int>(-1, 12)};
    };
    while (input.remaining_bytes() > 0) {
        bool changed = true;
        switch (input.ConsumeIntegralInRange<int>(0, 11)) {
        case 0: {
            const TextPosition at = position();
            const std::string text = Text(input, 4, input.ConsumeBool());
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
            const std::string marker = Text(input, 3, false);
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
        }
        if (changed) held.clear();
        Compare(model, reference, held);
    }
    while (depth-- > 0) {
        model.EndUndoGroup();
        reference.EndGroup();
    }
    while (model.Undo()) FUZZ_REQUIRE(reference.Undo());
    FUZZ_REQUIRE(!reference.Undo());
    FUZZ_REQUIRE(model.ToString() == loaded);
    return 0;
}
