/*
 * Looks up and changes the runs off the inline fast paths. A changed line gets a run of its own,
 * cut out of an older one if need be, which is then merged with its neighbours; so runs stay
 * sorted, and touching runs always differ in span.
 */
#include "editor/model/pinned_spans.h"

#include <algorithm>

namespace quillet::editor {

size_t PinnedSpans::Search(int offset) const {
    // Compares run ends only, so the run found may start after `offset`; callers check its
    // `first`.
    const auto found = std::lower_bound(runs_.begin(), runs_.end(), offset,
                                        [](const Run &run, int line) { return run.last < line; });
    hint_ = static_cast<size_t>(found - runs_.begin());
    return hint_;
}

void PinnedSpans::SetInside(int offset, LineSelection span) {
    size_t index = RunOf(offset);
    const auto at = [&](size_t i) { return runs_.begin() + static_cast<std::ptrdiff_t>(i); };
    if (index == runs_.size() || runs_[index].first > offset) {
        runs_.insert(at(index), Run{offset, offset, span});
    } else {
        Run &run = runs_[index];
        if (run.span == span) return;
        if (run.first == offset && run.last == offset) {
            run.span = span;
        } else {
            // The line leaves its run: the run's lines above and below it stay.
            const Run above{run.first, offset - 1, run.span};
            const Run below{offset + 1, run.last, run.span};
            runs_[index] = Run{offset, offset, span};
            if (below.first <= below.last) runs_.insert(at(index + 1), below);
            // Goes in last, as it pushes the new run up one place; `index` follows it.
            if (above.first <= above.last) runs_.insert(at(index++), above);
        }
    }
    Merge(index);
}

void PinnedSpans::Merge(size_t index) {
    if (index + 1 < runs_.size() && runs_[index + 1].first == runs_[index].last + 1 &&
        runs_[index + 1].span == runs_[index].span) {
        runs_[index].last = runs_[index + 1].last;
        runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(index) + 1);
    }
    if (index > 0 && runs_[index - 1].last + 1 == runs_[index].first &&
        runs_[index - 1].span == runs_[index].span) {
        runs_[index - 1].last = runs_[index].last;
        runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(index));
        --index;
    }
    hint_ = index;
}

}  // namespace quillet::editor
