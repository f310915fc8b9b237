#include "editor/model/undo_journal.h"

namespace quillet::editor {

bool UndoJournal::SetEnabled(bool enabled) {
    if (depth_ > 0) return false;
    if (enabled == enabled_) return true;
    const bool saved = AtSavePoint();
    undo_.Clear();
    redo_.Clear();
    savedGroups_ = 0;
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
    savedGroups_ = 0;
    unrecordedChange_ = false;
    depth_ = 0;
    pending_ = false;
    joinNext_ = false;
    pendingState_ = {};
}

// The outermost group closed without recording a step.
void UndoJournal::DropPendingState() {
    pending_ = false;
    pendingState_ = {};  // lets the block's span array go unshared
}

void UndoJournal::OpenPendingGroup() {
    redo_.Clear();
    const bool join = joinNext_ && !undo_.groups.empty() && undo_.groups.size() != savedGroups_;
    joinNext_ = false;
    if (!join) {
        // A new group after undoing past the save point: that state is gone.
        if (undo_.groups.size() < savedGroups_) savedGroups_ = kNoSavePoint;
        undo_.groups.push_back({undo_.steps.size(), std::move(pendingState_)});
    }
    pendingState_ = {};
    pending_ = false;
}

std::span<const UndoStep> UndoJournal::LastGroupSteps(bool redo) const {
    const History &history = Side(redo);
    return std::span<const UndoStep>(history.steps).subspan(history.groups.back().firstStep);
}

void UndoJournal::ReserveInverse(bool redo, size_t steps) {
    History &other = Side(!redo);
    ReserveRoom(other.steps, steps);
    ReserveRoom(other.groups, 1);
}

void UndoJournal::BeginInverse(bool redo, EditorState stateNow) {
    History &other = Side(!redo);
    other.groups.push_back({other.steps.size(), std::move(stateNow)});
}

void UndoJournal::DropLastGroup(bool redo) {
    History &history = Side(redo);
    history.steps.resize(history.groups.back().firstStep);
    history.groups.pop_back();
}

void UndoJournal::MarkSaved() {
    savedGroups_ = undo_.groups.size();
    unrecordedChange_ = false;
}

}  // namespace quillet::editor
