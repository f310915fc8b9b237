#include "editor/model/undo_journal.h"

namespace quillet::editor {

bool UndoJournal::SetEnabled(bool enabled) {
    if (depth_ > 0) return false;
    if (enabled == enabled_) return true;
    const bool saved = AtSavePoint();
    steps_.clear();
    groups_.clear();
    savedGroups_ = 0;
    unrecordedChange_ = !saved;
    pending_ = false;
    pendingState_ = {};
    enabled_ = enabled;
    return true;
}

void UndoJournal::Reset() {
    steps_.clear();
    groups_.clear();
    savedGroups_ = 0;
    unrecordedChange_ = false;
    depth_ = 0;
    pending_ = false;
    pendingState_ = {};
}

// The outermost group closed without recording a step.
void UndoJournal::DropPendingState() {
    pending_ = false;
    pendingState_ = {};  // lets the block's span array go unshared
}

void UndoJournal::OpenPendingGroup() {
    // A new group after undoing past the save point: that state is gone.
    if (groups_.size() < savedGroups_) savedGroups_ = kNoSavePoint;
    groups_.push_back({steps_.size(), std::move(pendingState_)});
    pendingState_ = {};
    pending_ = false;
}

std::span<const UndoStep> UndoJournal::LastGroupSteps() const {
    return std::span<const UndoStep>(steps_).subspan(groups_.back().firstStep);
}

void UndoJournal::DropLastGroup() {
    steps_.resize(groups_.back().firstStep);
    groups_.pop_back();
}

void UndoJournal::MarkSaved() {
    savedGroups_ = groups_.size();
    unrecordedChange_ = false;
}

}  // namespace quillet::editor
