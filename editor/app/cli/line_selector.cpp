#include "editor/app/cli/line_selector.h"

#include <climits>

#include "editor/app/cli/options.h"

namespace quillet::app {
namespace {

// The one range of --lines.
class RangeSelector final : public LineSelector {
public:
    explicit RangeSelector(LineSpan span) : span_(span) {}
    LineMark Mark(int64_t number, std::string_view) override {
        last_ = number;
        const int64_t line = number - 1;
        const bool selected = line >= span_.first && line <= span_.last;
        return {selected, selected && line == span_.last};
    }
    bool Done() const override { return last_ - 1 >= span_.last; }

private:
    LineSpan span_;
    int64_t last_ = 0;
};

}  // namespace

std::unique_ptr<LineSelector> SelectLines(const Options &options, int64_t totalLines) {
    const int lines = totalLines > INT_MAX ? INT_MAX : static_cast<int>(totalLines);
    return std::make_unique<RangeSelector>(
        LinesOf(options.BlockOptionName(), options.lines, lines));
}

}  // namespace quillet::app
