#include "editor/app/cli/line_selector.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "editor/app/cli/line_address.h"
#include "editor/app/cli/line_pattern.h"
#include "editor/app/cli/options.h"

namespace quillet::app {
namespace {

using Kind = LineAddress::Kind;

constexpr const char *kOption = "--lines";

std::unique_ptr<LinePattern> CompiledPattern(const LineAddress &address) {
    if (address.kind != Kind::Pattern) return nullptr;
    return std::make_unique<LinePattern>(kOption, address.pattern, address.ignoreCase);
}

// One --lines range, as sed runs it: once the first address selects a line
// the range runs until its end; then the first address is looked for again.
class RangeSelector {
public:
    RangeSelector(const LineRange &range, int64_t totalLines)
        : range_(range),
          total_(totalLines),
          firstPattern_(CompiledPattern(range.first)),
          lastPattern_(range.last ? CompiledPattern(*range.last) : nullptr) {
        // 0,/RE/: the range is open before line 1, so line 1 may end it.
        open_ = range.first.kind == Kind::Number && range.first.number == 0;
    }

    LineMark Mark(int64_t number, std::string_view text) {
        LineMark mark = Marked(number, text);
        mark.decidedUntil = DecidedUntil(number);
        return mark;
    }

    bool Done() const {
        if (open_) return false;
        const LineAddress &first = range_.first;
        const bool once = first.kind == Kind::Number;
        return seen_ >= total_ || (once && (seen_ >= first.number || first.number > total_));
    }

private:
    LineMark Marked(int64_t number, std::string_view text) {
        seen_ = number;
        if (open_) {
            const bool ends = number >= total_ || EndsAt(number, text);
            open_ = !ends;
            return {true, ends};
        }
        if (!FirstSelects(number, text)) return {};
        if (!range_.last) return {true, true};
        start_ = number;
        const bool ends = number >= total_ || EndsAtItsStart(number);
        open_ = !ends;
        return {true, ends};
    }

    // The first line after `number`, just marked, whose mark its number
    // alone does not give; 0 when that takes its text.
    int64_t DecidedUntil(int64_t number) const {
        if (Done()) return INT64_MAX;
        if (open_) {
            const LineAddress &last = *range_.last;
            switch (last.kind) {
            case Kind::Number: return std::min(last.number, total_);
            case Kind::Following: return start_ + std::min(last.number, total_ - start_);
            case Kind::Last:
            case Kind::Step: return total_;
            case Kind::Pattern: break;
            }
            return 0;
        }
        const LineAddress &first = range_.first;
        switch (first.kind) {
        case Kind::Number: return first.number;
        case Kind::Last: return total_;
        case Kind::Step: {
            if (number < first.number) return first.number;
            const int64_t past = (number - first.number) % first.step;
            return number + std::min(first.step - past, total_);
        }
        case Kind::Pattern:
        case Kind::Following: break;
        }
        return 0;
    }

    bool FirstSelects(int64_t number, std::string_view text) const {
        const LineAddress &first = range_.first;
        switch (first.kind) {
        case Kind::Number: return number == first.number;
        case Kind::Last: return number == total_;
        case Kind::Step:
            return number >= first.number && (number - first.number) % first.step == 0;
        case Kind::Pattern: return firstPattern_->Matches(text);
        case Kind::Following: break;
        }
        return false;
    }

    // A line after the range's first.
    bool EndsAt(int64_t number, std::string_view text) const {
        const LineAddress &last = *range_.last;
        switch (last.kind) {
        case Kind::Number: return number >= last.number;
        case Kind::Pattern: return lastPattern_->Matches(text);
        case Kind::Following: return number - start_ >= last.number;
        case Kind::Last:
        case Kind::Step: break;
        }
        return false;
    }

    // The range's first line: an end line number not after it, or +0, takes
    // that line alone; an expression is looked for from the next line on.
    bool EndsAtItsStart(int64_t number) const {
        const LineAddress &last = *range_.last;
        return (last.kind == Kind::Number && last.number <= number) ||
               (last.kind == Kind::Following && last.number == 0);
    }

    LineRange range_;
    int64_t total_;
    std::unique_ptr<LinePattern> firstPattern_;
    std::unique_ptr<LinePattern> lastPattern_;
    bool open_ = false;
    int64_t start_ = 0;
    int64_t seen_ = 0;
};

// Every --lines at once: a line is selected when any range selects it, and
// ranges that overlap are one block, ending where none of them goes on.
class AnyRangeSelector : public LineSelector {
public:
    AnyRangeSelector(const std::vector<LineRange> &ranges, int64_t totalLines) {
        for (const LineRange &range : ranges) ranges_.emplace_back(range, totalLines);
    }

    LineMark Mark(int64_t number, std::string_view text) override {
        LineMark mark{false, true, INT64_MAX};
        for (RangeSelector &range : ranges_) {
            const LineMark one = range.Mark(number, text);
            mark.decidedUntil = std::min(mark.decidedUntil, one.decidedUntil);
            if (!one.selected) continue;
            mark.selected = true;
            mark.endsRange = mark.endsRange && one.endsRange;
        }
        if (!mark.selected) mark.endsRange = false;
        return mark;
    }

    bool Done() const override {
        for (const RangeSelector &range : ranges_)
            if (!range.Done()) return false;
        return true;
    }

private:
    std::vector<RangeSelector> ranges_;
};

}  // namespace

std::unique_ptr<LineSelector> SelectLines(const Options &options, int64_t totalLines) {
    if (options.lines.empty()) {
        // No --lines: every line, as one range.
        const LineRange all{AddressOf(Kind::Number), AddressOf(Kind::Last)};
        return std::make_unique<AnyRangeSelector>(std::vector{all}, totalLines);
    }
    return std::make_unique<AnyRangeSelector>(options.lines, totalLines);
}

}  // namespace quillet::app
