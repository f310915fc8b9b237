#pragma once
// Undo and redo history. An edit replaces a few segments of the table; the
// journal keeps the segments it replaced. Within a group, a replacement
// that touches the segments the group's last one put in is folded into it,
// so a plug-in command over a million lines is one record, not one a line.
// Segments point at the loaded text, the model's arena and its edit list,
// none of which move or shrink while the history lasts.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "editor/model/block_state.h"
#include "editor/model/segment_table.h"

namespace quillet::editor {

struct EditorState {
    TextPosition cursor;
    BlockState block;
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
        if (depth_++ > 0) return;
        ++groupSerial_;
        if (!enabled_) return;
        pendingState_ = stateBefore();
        pending_ = true;
    }
    void EndGroup();
    bool InGroup() const { return depth_ > 0; }
    // Tells one outermost group from the next; 0 outside any group.
    uint64_t OpenGroup() const { return depth_ > 0 ? groupSerial_ : 0; }
    // The next group to change the text is not a step of its own but goes
    // on the last one (typing a word is undone at once); not across a save
    // point. Asked for and not used, it lapses when the outermost group
    // closes.
    void JoinNextGroupToLast() { joinNext_ = true; }

    // Makes room so that noting the next Replace, of `replaced` segments,
    // cannot fail.
    void Reserve(size_t replaced);
    // Segments [first, last) of `table` are replaced with `with` now (the
    // caller does it): noted in the open group, or, when off, noted as a
    // change. Forgets what could be redone.
    void Replace(SegmentTable &table, size_t first, size_t last, std::span<const Segment> with);
    // The same for a replacement the caller makes itself, of segments
    // [first, last) with `with` segments, right after this call.
    void Note(const SegmentTable &table, size_t first, size_t last, size_t with);

    bool CanUndo() const { return !undo_.groups.empty() && depth_ == 0; }
    bool CanRedo() const { return !redo_.groups.empty() && depth_ == 0; }
    // Undoes (redoes) the last group on `table`, swapping `state` with the
    // one kept for it. False when there is none or a group is open.
    bool Undo(SegmentTable &table, EditorState &state) { return CanUndo() && Move(undo_, redo_, table, state); }
    bool Redo(SegmentTable &table, EditorState &state) { return CanRedo() && Move(redo_, undo_, table, state); }

    void MarkSaved();
    bool AtSavePoint() const { return !unrecordedChange_ && Version() == savedVersion_; }

private:
    // Segments [index, index + inserted) replaced `removed` segments, kept
    // in the stack's pool from removedFirst.
    struct SegmentReplacement {
        size_t index;
        size_t inserted;
        size_t removedFirst;
        size_t removedCount;
    };
    struct Group {
        size_t firstReplacement;
        uint64_t version;  // of the text with the group applied
        EditorState other;  // the state on the other side of the group
    };
    struct Stack {
        std::vector<Group> groups;
        std::vector<SegmentReplacement> replacements;
        std::vector<Segment> pool;
        void Clear();
    };

    uint64_t Version() const { return undo_.groups.empty() ? 0 : undo_.groups.back().version; }
    void OpenPendingGroup();
    bool FoldIntoLast(const SegmentTable &table, size_t first, size_t last, size_t with);
    static bool Move(Stack &from, Stack &to, SegmentTable &table, EditorState &state);

    bool enabled_ = true;
    int depth_ = 0;
    uint64_t groupSerial_ = 0;
    bool pending_ = false;  // the open group has no replacement yet
    bool groupOpen_ = false;  // the last undo group is the open one
    bool joinNext_ = false;
    EditorState pendingState_;
    Stack undo_;
    Stack redo_;
    uint64_t nextVersion_ = 1;
    uint64_t savedVersion_ = 0;
    bool unrecordedChange_ = false;
};

}  // namespace quillet::editor
