#pragma once
// A plain editor model to hold the real one against: a vector of lines,
// whole copies for undo, every edit spelled out on whole strings, the
// marked block and its pinned column spans kept as plain values.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "editor/model/editor_types.h"
#include "editor/text/screen_cells.h"

namespace quillet::fuzz {

struct RefLine {
    std::string text;
    editor::LineEnding ending;
};

class ModelReference {
public:
    explicit ModelReference(std::string_view text);

    const std::vector<RefLine> &lines() const { return state_.lines; }
    int LineCount() const { return static_cast<int>(state_.lines.size()); }
    editor::TextPosition cursor() const { return state_.cursor; }
    const editor::Block &block() const { return state_.block; }
    // Whether an edit fixed the byte span of a line of the column block.
    bool anyPinned() const { return !state_.pinned.empty(); }
    // Changed since the save, as far as the history tells.
    bool modified() const { return (depth_ > 0 && changed_) || version_ != savedVersion_; }
    bool canUndo() const { return !undo_.empty() && depth_ == 0; }
    bool canRedo() const { return !redo_.empty() && depth_ == 0; }
    // Edits made, undo and redo not counted.
    int editCount() const { return editCount_; }

    bool SetCursor(editor::TextPosition at);
    bool SetTabSize(int cells);
    bool SetBlock(const editor::Block &block);
    void ClearBlock();
    editor::LineSelection SelectionOn(int line) const;

    void BeginGroup();
    void EndGroup();
    void JoinNextGroupToLast() { joinNext_ = true; }

    bool Insert(editor::TextPosition at, std::string_view text);
    bool Delete(editor::TextPosition at, int count);
    bool Split(editor::TextPosition at);
    bool Join(int line);

    bool Undo() { return Step(undo_, redo_); }
    bool Redo() { return Step(redo_, undo_); }
    void MarkSaved() { savedVersion_ = version_; }

    // One edit, as it moves what stands on the text.
    struct Edit {
        enum class Kind { Insert, Delete, Split, Join };
        Kind kind;
        int line;
        int pos;  // a join: the first line's length
        int count = 0;
    };

private:
    // What undo puts back.
    struct State {
        std::vector<RefLine> lines;
        editor::TextPosition cursor;
        editor::Block block;
        // A column block's lines whose byte spans an edit fixed, by line.
        std::map<int, editor::LineSelection> pinned;
    };
    struct Snapshot {
        State state;
        int version;
    };
    class Group {
    public:
        explicit Group(ModelReference &reference) : reference_(reference) { reference_.BeginGroup(); }
        ~Group() { reference_.EndGroup(); }

    private:
        ModelReference &reference_;
    };

    // Called before the text changes: moves the cursor and the block.
    void Follow(const Edit &edit);
    void FollowInColumns(const Edit &edit);
    void ShiftColumnBlock(int by);
    void Changed();
    bool Step(std::vector<Snapshot> &from, std::vector<Snapshot> &to);

    State state_;
    editor::LineEnding dominant_;
    int tabSize_ = text::kDefaultTabSize;
    int depth_ = 0;
    bool changed_ = false;
    bool joinNext_ = false;
    bool joinThis_ = false;
    Snapshot before_;
    std::vector<Snapshot> undo_;
    std::vector<Snapshot> redo_;
    int version_ = 0;
    int nextVersion_ = 1;
    int savedVersion_ = 0;
    int editCount_ = 0;
};

}  // namespace quillet::fuzz
