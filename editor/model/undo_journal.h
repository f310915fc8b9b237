#pragma once
// Undo history: groups of line-level steps, each group undone as one step,
// with the cursor and block as they were before the group. Steps hold old
// line records only; the characters they point to never move (TextArena).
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
        if (depth_ == 0 || --depth_ > 0 || !pending_) return;
        DropPendingState();
    }
    bool InGroup() const { return depth_ > 0; }

    // Makes room so the next `steps` calls of Record cannot fail.
    void Reserve(size_t steps) {
        if (!enabled_) return;  // nothing will be recorded
        ReserveRoom(steps_, steps);
        ReserveRoom(groups_, 1);
    }
    // Notes a step of the open group (or, when off, that the text changed);
    // every change happens inside a group.
    void Record(const UndoStep &step) {
        if (!enabled_) {
            unrecordedChange_ = true;
        } else {
            if (pending_) OpenPendingGroup();
            steps_.push_back(step);
        }
    }

    bool CanUndo() const { return !groups_.empty() && depth_ == 0; }
    std::span<const UndoStep> LastGroupSteps() const;
    const EditorState &LastGroupState() const { return groups_.back().before; }
    void DropLastGroup();

    void MarkSaved();
    bool AtSavePoint() const { return !unrecordedChange_ && groups_.size() == savedGroups_; }

private:
    static constexpr size_t kNoSavePoint = SIZE_MAX;

    void OpenPendingGroup();
    void DropPendingState();

    struct Group {
        size_t firstStep;
        EditorState before;
    };

    bool enabled_ = true;
    int depth_ = 0;
    bool pending_ = false;  // the open group has no steps yet
    EditorState pendingState_;
    std::vector<UndoStep> steps_;
    std::vector<Group> groups_;
    size_t savedGroups_ = 0;
    bool unrecordedChange_ = false;
};

}  // namespace quillet::editor
