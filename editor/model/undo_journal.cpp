/*
 * Keeps history as two stacks of three arrays: groups index into replacements, and replacements
 * into a pool of removed segments, so the newest group sits at the end of each array. Edits arrive
 * through Note, which must see the table before it changes because it copies the segments about to
 * go. The first Note of a group opens it, and later ones fold into its last replacement or add
 * another. Move carries the newest group to the other stack as its inverse.
 */
#include "editor/model/undo_journal.h"

#include <algorithm>
#include <utility>

#include "editor/model/vector_room.h"

namespace quillet::editor {

void UndoJournal::Stack::Clear() {
    groups.clear();
    replacements.clear();
    pool.clear();
}

bool UndoJournal::SetEnabled(bool enabled) {
    if (depth_ > 0) return false;
    if (enabled == enabled_) return true;
    // Read before the stacks are cleared, since clearing drops Version() to 0. An unsaved change
    // then lives on in unrecordedChange_.
    const bool saved = AtSavePoint();
    undo_.Clear();
    redo_.Clear();
    savedVersion_ = 0;
    unrecordedChange_ = !saved;
    pending_ = false;
    joinNext_ = false;
    pendingState_ = {};
    enabled_ = enabled;
    return true;
}

void UndoJournal::Reset() {
    undo_.Clear();
    redo_.Clear();
    nextVersion_ = 1;
    savedVersion_ = 0;
    unrecordedChange_ = false;
    depth_ = 0;
    pending_ = false;
    groupOpen_ = false;
    joinNext_ = false;
    pendingState_ = {};
}

void UndoJournal::EndGroup() {
    if (depth_ == 0 || --depth_ > 0) return;
    groupOpen_ = false;
    joinNext_ = false;
    if (!pending_) return;
    // The group closed without a change.
    pending_ = false;
    pendingState_ = {};  // lets the block's span array go unshared
}

void UndoJournal::OpenPendingGroup() {
    // Joining keeps the last group's version, so joining onto the saved one would make changed
    // text still look saved.
    const bool join = joinNext_ && !undo_.groups.empty() && Version() != savedVersion_;
    joinNext_ = false;
    if (!join) {
        // Version numbers are not reused before Reset, so a saved version that was undone and then
        // dropped from redo cannot match a later group.
        undo_.groups.push_back({undo_.replacements.size(), nextVersion_++, std::move(pendingState_)});
    }
    pendingState_ = {};
    pending_ = false;
    groupOpen_ = true;
}

// Folding pools only segments from the replaced range that lie outside the earlier one, so
// `replaced` is enough in either case.
void UndoJournal::Reserve(size_t replaced) {
    if (!enabled_) return;
    ReserveRoom(undo_.groups, 1);
    ReserveRoom(undo_.replacements, 1);
    ReserveRoom(undo_.pool, replaced);
}

bool UndoJournal::FoldIntoLast(const SegmentTable &table, size_t first, size_t last, size_t with) {
    if (!groupOpen_ || undo_.replacements.size() == undo_.groups.back().firstReplacement) {
        return false;
    }
    SegmentReplacement &previous = undo_.replacements.back();
    const size_t begin = previous.index;
    const size_t end = previous.index + previous.inserted;
    // Ranges that merely touch still fold; only a gap between them needs a new record.
    if (first > end || last < begin) return false;
    if (first >= begin && last <= end) {
        // Inside what the group put in: only the count changes.
        previous.inserted = previous.inserted - (last - first) + with;
        return true;
    }
    // Segments outside what the group put in are the table's own: they join
    // what the group replaced, on either side.
    const std::span<const Segment> before = table.Range(std::min(first, begin), begin);
    const std::span<const Segment> after = table.Range(end, std::max(last, end));
    // The last replacement's segments end the pool, so inserting at their start shifts no other
    // replacement's removedFirst.
    undo_.pool.insert(undo_.pool.begin() + static_cast<std::ptrdiff_t>(previous.removedFirst),
                      before.begin(), before.end());
    undo_.pool.insert(undo_.pool.end(), after.begin(), after.end());
    previous.removedCount += before.size() + after.size();
    const size_t mergedBegin = std::min(first, begin);
    const size_t mergedEnd = std::max(last, end);
    previous.index = mergedBegin;
    // If the group put 2 segments at 5 and now [4, 6) gives way to 1, the merged range is [4, 7)
    // and inserted becomes 3 - 2 + 1 = 2, while old segment 4 joins the pool.
    previous.inserted = mergedEnd - mergedBegin - (last - first) + with;
    return true;
}

void UndoJournal::Replace(SegmentTable &table, size_t first, size_t last,
                          std::span<const Segment> with) {
    Note(table, first, last, with.size());
    table.Replace(first, last, with);
}

void UndoJournal::Note(const SegmentTable &table, size_t first, size_t last, size_t with) {
    if (!enabled_) {
        unrecordedChange_ = true;
        return;
    }
    // Redo records hold indices into the table as it stood before this change.
    if (!redo_.groups.empty()) redo_.Clear();
    // Opened only now, so a group that changes nothing leaves no undo step.
    if (pending_) OpenPendingGroup();
    if (!FoldIntoLast(table, first, last, with)) {
        const std::span<const Segment> removed = table.Range(first, last);
        undo_.replacements.push_back({first, with, undo_.pool.size(), removed.size()});
        undo_.pool.insert(undo_.pool.end(), removed.begin(), removed.end());
    }
}

bool UndoJournal::Move(Stack &from, Stack &to, SegmentTable &table, EditorState &state) {
    const Group &group = from.groups.back();
    const size_t firstReplacement = group.firstReplacement;
    // An opened group has at least one replacement, because Note adds one whenever it cannot fold.
    const size_t poolStart = from.replacements[firstReplacement].removedFirst;
    to.groups.push_back({to.replacements.size(), group.version, std::move(state)});
    // Undone last first; each one's inverse goes to the other stack in the
    // order applied, so that moving back applies them last first too.
    for (size_t r = from.replacements.size(); r-- > firstReplacement;) {
        const SegmentReplacement replacement = from.replacements[r];
        const std::span<const Segment> current =
            table.Range(replacement.index, replacement.index + replacement.inserted);
        to.replacements.push_back(
            {replacement.index, replacement.removedCount, to.pool.size(), current.size()});
        // Copied before table.Replace overwrites the segments that `current` views. A record that
        // put in 2 segments for 3 becomes one that puts in 3 for 2.
        to.pool.insert(to.pool.end(), current.begin(), current.end());
        table.Replace(replacement.index, replacement.index + replacement.inserted,
                      std::span<const Segment>(from.pool).subspan(replacement.removedFirst,
                                                                  replacement.removedCount));
    }
    state = std::move(from.groups.back().other);
    from.groups.pop_back();
    // The group's records and segments are the last in their arrays, so cutting the ends removes
    // just them.
    from.replacements.resize(firstReplacement);
    from.pool.resize(poolStart);
    return true;
}

void UndoJournal::MarkSaved() {
    // A group keeps its version when moved between stacks, so undoing past this point and redoing
    // back reaches the save point again.
    savedVersion_ = Version();
    unrecordedChange_ = false;
}

}  // namespace quillet::editor
