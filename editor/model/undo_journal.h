#pragma once
// Undo history: groups of line-level steps, each group undone as one step,
// with the cursor and block as they were before the group. Steps hold old
// line records only; the characters they point to never move (TextArena).
// Undoing a group moves its inverse to the redo history, and redoing moves
// it back; a new edit forgets what could be redone.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "editor/model/block_state.h"
#include "editor/model/line_record.h"
#include "editor/model/vector_room.h"

namespace quillet::editor {

struct EditorState {
    TextPosition cursor;
    BlockState block;
};

// Named by what undoing it does.
struct UndoStep {
    enum class Kind : uint8_t {
        RestoreLine,   // put `record` back as line `line`
        RemoveLine,    // line `line` was inserted: remove it
        ReinsertLine,  // line `line` was removed: insert `record` there
    };
    Kind kind;
    int line;
    LineRecord record;
};

class UndoJournal {
public:
    bool enabled() const { return enabled_; }
    // Turning it off forgets the history (the modified state is kept).
    // Refused (false) while a group is open.
    bool SetEnabled(bool enabled);
    // Forgets everything; the text as it stands counts as saved.
    void Reset();

    // Groups nest; only the outermost one counts. `stateBefore()` is called
    // once, when the outermost group opens.
    template <class StateFn>
    void BeginGroup(StateFn &&stateBefore) {
        if (depth_++ > 0 || !enabled_) return;
        pendingState_ = stateBefore();
        pending_ = true;
    }
    void EndGroup() {
        if (depth_ == 0 || --depth_ > 0) return;
        joinNext_ = false;
        if (pending_) DropPendingState();
    }
    bool InGroup() const { return depth_ > 0; }

    // The next group opened is not a step of its own but goes on the last
    // one (typing a word is undone at once). Not across a save point.
    void JoinNextGroupToLast() { joinNext_ = true; }

    // Makes room so the next `steps` calls of Record cannot fail.
    void Reserve(size_t steps) {
        if (!enabled_) return;  // nothing will be recorded
        ReserveRoom(undo_.steps, steps);
        ReserveRoom(undo_.groups, 1);
    }
    // Notes a step of the open group (or, when off, that the text changed);
    // every change happens inside a group.
    void Record(const UndoStep &step) {
        if (!enabled_) {
            unrecordedChange_ = true;
        } else {
            if (pending_) OpenPendingGroup();
            undo_.steps.push_back(step);
        }
    }

    // Replaying the last group of one history (undo, or with redo true,
    // redo): its steps, the state to restore, and its inverse built into
    // the other history while the steps are reverted (room first, so that
    // adding cannot fail).
    bool CanReplay(bool redo) const { return !Side(redo).groups.empty() && depth_ == 0; }
    bool CanUndo() const { return CanReplay(false); }
    bool CanRedo() const { return CanReplay(true); }
    std::span<const UndoStep> LastGroupSteps(bool redo) const;
    const EditorState &LastGroupState(bool redo) const { return Side(redo).groups.back().before; }
    void ReserveInverse(bool redo, size_t steps);
    // Opens the inverse group, with the state as it is before the replay.
    void BeginInverse(bool redo, EditorState stateNow);
    void AddInverse(bool redo, const UndoStep &step) { Side(!redo).steps.push_back(step); }
    void DropLastGroup(bool redo);

    void MarkSaved();
    bool AtSavePoint() const { return !unrecordedChange_ && undo_.groups.size() == savedGroups_; }

private:
    static constexpr size_t kNoSavePoint = SIZE_MAX;

    void OpenPendingGroup();
    void DropPendingState();

    struct Group {
        size_t firstStep;
        EditorState before;
    };
    struct History {
        std::vector<UndoStep> steps;
        std::vector<Group> groups;
        void Clear() {
            steps.clear();
            groups.clear();
        }
    };
    History &Side(bool redo) { return redo ? redo_ : undo_; }
    const History &Side(bool redo) const { return redo ? redo_ : undo_; }

    bool enabled_ = true;
    int depth_ = 0;
    bool pending_ = false;  // the open group has no steps yet
    bool joinNext_ = false;
    EditorState pendingState_;
    History undo_;
    History redo_;
    size_t savedGroups_ = 0;
    bool unrecordedChange_ = false;
};

}  // namespace quillet::editor
