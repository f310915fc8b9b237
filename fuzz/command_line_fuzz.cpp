// The command line and the blocks it names: arguments of any bytes, then
// the block they name applied to a text of any bytes. The input is the text,
// a 0xFF byte, then the arguments separated by NUL bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/app/cli/options.h"
#include "editor/app/cli/text_ranges.h"
#include "editor/app/command_error.h"
#include "editor/model/byte_buffer.h"
#include "editor/model/editor_model.h"
#include "editor/text/screen_cells.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace quillet::app;
using quillet::editor::Block;
using quillet::editor::BlockKind;

void CheckOptions(const Options &options) {
    if (options.help || options.version) return;
    if (options.kind) FUZZ_REQUIRE(*options.kind >= 1 && *options.kind <= 4);
    for (const MarkerSetting &setting : options.settings) {
        FUZZ_REQUIRE(setting.kind >= 1 && setting.kind <= 4);
    }
    if (options.blockOption != BlockOption::None) FUZZ_REQUIRE(options.kind.has_value());
    if (options.inPlace) {
        FUZZ_REQUIRE(options.kind && !options.files.empty());
        for (const std::string &file : options.files) FUZZ_REQUIRE(file != "-");
    }
    if (!options.backupSuffix.empty()) {
        FUZZ_REQUIRE(options.inPlace && options.backupSuffix.find('/') == std::string::npos);
    }
    if (options.blockOption == BlockOption::Lines) {
        const LineRange &lines = options.lines;
        FUZZ_REQUIRE(lines.fromLastLine || lines.first >= 1);
        // Only sed's A,B may end before it starts (it then takes line A).
        if (!lines.toLastLine && !lines.fromLastLine && !lines.sedForm) {
            FUZZ_REQUIRE(lines.last >= lines.first);
        }
    }
}

// The text's facts straight from the model.
class ModelFacts final : public TextFacts {
public:
    explicit ModelFacts(const quillet::editor::EditorModel &model) : model_(model) {}
    int UserLineCount() const override { return model_.UserLineCount(); }
    std::string_view LineText(int line) const override { return model_.LineText(line); }
    int WidestCells(int first, int last, int enough) const override {
        int widest = 0;
        for (int line = first; line <= last && widest < enough; ++line) {
            widest = std::max(widest, quillet::text::LineCells(model_.LineText(line), model_.TabSize()));
        }
        return widest;
    }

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
        case BlockOption::Lines: block = LinesBlock(facts, name, options.lines); break;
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
