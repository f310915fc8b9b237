/*
 * Comments one text from the command line in two passes over the input. The first scans it, to
 * count its lines and check that the block asked for fits; the second feeds it through a
 * StreamEditor, which writes to `out` while the plug-in works. With --lines the plug-in is walked
 * once for each range, otherwise once over a single block. The input must therefore be one that
 * can be rewound.
 */
#include "editor/app/cli/stream_commenting.h"

#include <algorithm>
#include <memory>

#include "editor/app/cli/batch_commands.h"
#include "editor/app/cli/command_line_answers.h"
#include "editor/app/cli/line_selector.h"
#include "editor/app/cli/range_walks.h"
#include "editor/app/cli/text_scan.h"
#include "editor/app/command_error.h"
#include "editor/streaming/stream_editor.h"
#include "editor/text/screen_cells.h"

namespace quillet::app {
namespace {

using editor::Block;
using editor::BlockKind;

constexpr int kFirstCommand = 0;

ScanQuestions QuestionsOf(const Options &options) {
    ScanQuestions questions;
    const PlaceRange &places = options.places;
    if (options.blockOption == BlockOption::Stream) {
        questions.keptLines[0] = places.start.line - 1;
        questions.keptLines[1] = places.end.line - 1;
        // A character takes at most four bytes: the columns named, and one
        // more to tell that the line goes on, lie in this many.
        const auto columns = static_cast<size_t>(std::max(places.start.column, places.end.column));
        // For --stream 1:3-2:10 the larger column is 10, so 4 * 11 = 44 bytes of each of the two
        // lines are kept.
        questions.keptBytes = 4 * (columns + 1);
    }
    return questions;
}

Block ChosenBlock(const ScannedText &text, const Options &options) {
    const char *option = options.BlockOptionName();
    switch (options.blockOption) {
    case BlockOption::Stream: return StreamBlock(text, option, options.places);
    case BlockOption::Column: return ColumnBlock(text, option, options.places);
    case BlockOption::Lines:
    case BlockOption::None: break;
    }
    // CommentStream gives --lines to a selector instead, so in practice this is the text without a
    // block option.
    return WholeTextBlock(text);
}

// A column block is empty when it has no width, however many lines it spans; one within a single
// line still covers that line.
bool IsEmpty(const Block &block) {
    switch (block.kind) {
    case BlockKind::Stream:
        return block.startLine == block.endLine && block.startColumn == block.endColumn;
    case BlockKind::Column: return block.startColumn == block.endColumn;
    case BlockKind::None: break;
    }
    return true;
}

// One walk of the plug-in over the block the editor holds.
void Walk(BatchedSettingsHost &host, const Options &options, streaming::StreamEditor &editor,
          CommentingRun &run) {
    CommandLineAnswers answers;
    // Items count from 1 on the command line and from 0 in the menu. A `kind` of 0, which stands
    // for a name, must have been replaced by the item's number before this.
    answers.AnswerMenuWith(*options.kind - 1);
    ReportWarningsOf(host.OpenFromEditor(editor, answers, kFirstCommand));
    // This comes before the menu is asked for, so a failure raised here is not reported as a
    // missing menu.
    editor.RaiseFailure();
    if (!answers.menuLabels()) throw CommandError("the plug-in showed no menu");
    const auto &labels = *answers.menuLabels();
    const auto item = static_cast<size_t>(*options.kind - 1);
    if (item < labels.size() && labels[item].empty() && !run.warnedNoMarkers) {
        std::fprintf(stderr, "quillet-edit: item %d has no markers; nothing was commented\n",
                     *options.kind);
        // Kept in `run`, since with several ranges Walk comes by here once for each.
        run.warnedNoMarkers = true;
    }
}

}  // namespace

bool CommentStream(BatchedSettingsHost &host, const Options &options, InputFiles &input,
                   const std::string &name, const std::string &prefix, std::FILE *out,
                   CommentingRun &run, char &lastByte, const std::function<void()> &checked) {
    const ScannedText text = ScanText(input, QuestionsOf(options), name);
    std::unique_ptr<LineSelector> selector;
    Block block;
    try {
        if (options.blockOption == BlockOption::Lines) {
            selector = SelectLines(options, text.UserLineCount());
        } else {
            block = ChosenBlock(text, options);
        }
    } catch (const CommandError &error) {
        // Without a prefix the error goes on unchanged.
        if (prefix.empty()) throw;
        throw CommandError(prefix + error.what());
    }
    // By now the block is known to fit the text and the editor has not yet been given `out`; when
    // the block is refused, `checked` is not called at all.
    if (checked) checked();
    input.Rewind();
    streaming::LineReader reader(input);
    streaming::StreamEditor editor(reader, out, text.LineCount(),
                                   options.tabSize.value_or(text::kDefaultTabSize));
    bool empty = false;
    try {
        if (selector) {
            // As in sed, addresses that select no line are no fault.
            RangeWalks walks(std::move(selector), text.UserLineCount(), editor);
            walks.WalkAll([&] { Walk(host, options, editor, run); });
        } else {
            empty = IsEmpty(block);
            editor.SetBlock(block);
            Walk(host, options, editor, run);
        }
    } catch (const streaming::LineLimitPassed &failure) {
        throw CommandError("cannot comment " + name + ": " + failure.what());
    }
    // The warning waits until the walk has succeeded. A text that is empty without any block
    // option gets none.
    if (empty && options.blockOption != BlockOption::None) {
        ReportWarning(prefix + "the block is empty: nothing was commented");
    }
    const bool written = editor.Finish();
    lastByte = editor.LastByte();
    return written;
}

}  // namespace quillet::app
