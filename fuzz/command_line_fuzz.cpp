// The command line and the blocks it names: arguments of any bytes, then
// the block they name applied to a text of any bytes. The input is the text,
// a 0xFF byte, then the arguments separated by NUL bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/app/cli/line_selector.h"
#include "editor/app/cli/options.h"
#include "editor/app/cli/text_ranges.h"
#include "editor/app/command_error.h"
#include "editor/model/byte_buffer.h"
#include "editor/model/editor_model.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace quillet::app;
using quillet::editor::Block;
using quillet::editor::BlockKind;

void CheckOptions(const Options &options) {
    if (options.help || options.version) return;
    if (options.kind) FUZZ_REQUIRE(*options.kind >= 1 || !options.kindName.empty());
    for (const MarkerSetting &setting : options.settings) {
        FUZZ_REQUIRE(setting.kind >= 1 && options.configure);
        FUZZ_REQUIRE(setting.text.find_first_of("\r\n") == std::string::npos);
    }
    if (options.blockOption != BlockOption::None) FUZZ_REQUIRE(options.kind.has_value());
    if (options.inPlace) {
        FUZZ_REQUIRE(options.kind && !options.files.empty());
        for (const std::string &file : options.files) FUZZ_REQUIRE(file != "-");
    }
    if (!options.backupSuffix.empty()) {
        FUZZ_REQUIRE(options.inPlace && options.backupSuffix.find('/') == std::string::npos);
    }
    FUZZ_REQUIRE(options.lines.empty() == (options.blockOption != BlockOption::Lines));
    for (const LineRange &range : options.lines) {
        FUZZ_REQUIRE(range.first.number >= 0);
        if (range.first.kind == LineAddress::Kind::Step) FUZZ_REQUIRE(range.first.step >= 1);
        // Line 0 only opens a range that ends at an expression.
        if (range.first.kind == LineAddress::Kind::Number && range.first.number == 0) {
            FUZZ_REQUIRE(range.last && range.last->kind == LineAddress::Kind::Pattern);
        }
    }
}

// The --lines selector marks each line once, in order; a range ends on a
// selected line, and the last line selected ends its range.
void CheckLineSelector(const quillet::editor::EditorModel &model, const Options &options) {
    std::unique_ptr<LineSelector> selector;
    try {
        selector = SelectLines(options, model.UserLineCount());
    } catch (const CommandError &) {
        return;
    }
    // A second selector skips the lines a mark has decided.
    const std::unique_ptr<LineSelector> skipping = SelectLines(options, model.UserLineCount());
    int64_t decidedUntil = 0;
    bool decidedIn = false;
    bool open = false;
    for (int line = 0; line < model.UserLineCount(); ++line) {
        if (selector->Done()) {
            FUZZ_REQUIRE(!open);
            return;
        }
        const int64_t number = line + 1;
        const LineMark mark = selector->Mark(number, model.LineText(line));
        FUZZ_REQUIRE(mark.selected || !mark.endsRange);
        if (open) FUZZ_REQUIRE(mark.selected);
        open = mark.selected && !mark.endsRange;
        if (number < decidedUntil) {
            FUZZ_REQUIRE(mark.selected == decidedIn && !mark.endsRange);
            continue;
        }
        FUZZ_REQUIRE(!skipping->Done());
        const LineMark skipped = skipping->Mark(number, model.LineText(line));
        FUZZ_REQUIRE(skipped.selected == mark.selected && skipped.endsRange == mark.endsRange);
        decidedUntil = skipped.decidedUntil;
        decidedIn = open;
    }
    FUZZ_REQUIRE(!open);
}

// The text's facts straight from the model.
class ModelFacts final : public TextFacts {
public:
    explicit ModelFacts(const quillet::editor::EditorModel &model) : model_(model) {}
    int UserLineCount() const override { return model_.UserLineCount(); }
    std::string_view LineText(int line) const override { return model_.LineText(line); }

private:
    const quillet::editor::EditorModel &model_;
};

// A block the ranges accept is one the model takes, within the text.
void CheckBlock(quillet::editor::EditorModel &model, const Options &options) {
    const char *name = options.BlockOptionName();
    const ModelFacts facts(model);
    Block block;
    try {
        switch (options.blockOption) {
        case BlockOption::Lines: CheckLineSelector(model, options); return;
        case BlockOption::Stream: block = StreamBlock(facts, name, options.places); break;
        case BlockOption::Column: block = ColumnBlock(facts, name, options.places); break;
        case BlockOption::None: block = WholeTextBlock(facts); break;
        }
    } catch (const CommandError &) {
        return;
    }
    if (block.kind == BlockKind::None) return;
    FUZZ_REQUIRE(block.startLine >= 0 && block.startLine <= block.endLine);
    FUZZ_REQUIRE(block.endLine <= model.LineCount());
    FUZZ_REQUIRE(model.SetBlock(block));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const auto *begin = reinterpret_cast<const char *>(data);
    const char *end = begin + size;
    const char *split = std::find(begin, end, '\xFF');
    const std::string text(begin, split);
    std::vector<std::string> arguments;
    if (split != end) {
        const char *at = split + 1;
        while (at <= end && arguments.size() < 16) {
            const char *stop = std::find(at, end, '\0');
            arguments.emplace_back(at, stop);
            at = stop + 1;
        }
    }

    // The C library's regcomp takes memory exponential in stacked
    // repetitions ("a+++++", as sed does too): such patterns are left out.
    for (const std::string &argument : arguments) {
        if (std::count_if(argument.begin(), argument.end(),
                          [](char c) { return c == '+' || c == '*' || c == '?' || c == '{'; }) > 4)
            return 0;
    }

    Options options;
    try {
        options = ParseOptions(arguments);
    } catch (const CommandError &error) {
        const std::string message = error.what();
        FUZZ_REQUIRE(!message.empty());
        return 0;
    }
    CheckOptions(options);
    quillet::editor::EditorModel model;
    if (!model.LoadBuffer(quillet::editor::ByteBuffer::CopyOf(text))) return 0;
    CheckBlock(model, options);
    return 0;
}
