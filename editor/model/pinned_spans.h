#pragma once
// The byte spans edits have pinned on lines of a column block, kept as runs
// of neighbouring lines that share one span: a walk over a block pins every
// line alike, so a million lines are a run or two.
#include <climits>
#include <cstddef>
#include <vector>

#include "editor/model/editor_types.h"

namespace quillet::editor {

class PinnedSpans {
public:
    // What Find gives for a line with no span pinned.
    static constexpr LineSelection kNone{INT_MIN, INT_MIN};

    // The span pinned on line `offset` (counted in the block), or kNone.
    // A plain value, not an optional: it comes back in one register.
    LineSelection Find(int offset) const {
        const size_t run = RunOf(offset);
        if (run == runs_.size() || runs_[run].first > offset) return kNone;
        return runs_[run].span;
    }
    // Inline for a walk's steps: a line after the last run, or the last
    // run's single line.
    void Set(int offset, LineSelection span) {
        if (!runs_.empty()) {
            Run &back = runs_.back();
            if (back.last + 1 == offset) {
                if (back.span == span) {
                    ++back.last;
                } else {
                    runs_.push_back({offset, offset, span});
                }
                hint_ = runs_.size() - 1;
                return;
            }
            if (back.first == offset && back.last == offset) {
                back.span = span;
                Merge(runs_.size() - 1);
                return;
            }
        }
        SetInside(offset, span);
    }

private:
    struct Run {
        int first;
        int last;
        LineSelection span;
    };
    // The first run not ending before `offset`; a line past the last run
    // (the walk's next) and the run asked about last are tried first.
    size_t RunOf(int offset) const {
        if (runs_.empty() || runs_.back().last < offset) return runs_.size();
        const size_t hint = hint_;
        if (hint < runs_.size() && runs_[hint].last >= offset &&
            (hint == 0 || runs_[hint - 1].last < offset)) {
            return hint;
        }
        return Search(offset);
    }
    size_t Search(int offset) const;
    void SetInside(int offset, LineSelection span);
    // Joins run `index` with its neighbours where they touch and agree.
    void Merge(size_t index);

    std::vector<Run> runs_;  // in order, none overlapping
    mutable size_t hint_ = 0;
};

}  // namespace quillet::editor
