#include "editor/app/cli/batch_commands.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "editor/app/cli/command_line_answers.h"
#include "editor/app/command_error.h"
#include "editor/app/io/bounded_read.h"
#include "editor/app/io/in_place.h"

namespace quillet::app {
namespace {

constexpr int kFirstCommand = 0;

editor::Block ChosenBlock(const editor::EditorModel &model, const Options &options) {
    const char *option = options.BlockOptionName();
    switch (options.blockOption) {
    case BlockOption::Lines: return LinesBlock(model, option, options.lines);
    case BlockOption::Stream: return StreamBlock(model, option, options.places);
    case BlockOption::Column: return ColumnBlock(model, option, options.places);
    case BlockOption::None: break;
    }
    return WholeTextBlock(model);
}

// Shows the plug-in's menu answered by `answers` and gives the labels shown.
const std::vector<std::string> &RunMenu(PluginHost &host, editor::EditorModel &model,
                                        CommandLineAnswers &answers) {
    host.OpenFromEditor(model, answers, kFirstCommand);
    if (!answers.menuLabels()) throw CommandError("the plug-in showed no menu");
    return *answers.menuLabels();
}

// Comments the chosen block of the text in `bytes` held by `model`.
void CommentText(PluginHost &host, const Options &options, editor::EditorModel &model,
                 editor::ByteBuffer bytes) {
    const std::string &file = *options.file;
    if (!model.LoadBuffer(std::move(bytes))) {
        throw CommandError("cannot edit " + file +
                           ": more lines, or a longer line, than it can count");
    }
    // One pass over a possibly large text: no undo history is needed.
    model.SetUndoEnabled(false);
    const editor::Block block = ChosenBlock(model, options);
    if (!model.SetBlock(block)) throw CommandError("the block does not fit " + file);

    CommandLineAnswers answers;
    answers.AnswerMenuWith(*options.kind - 1);
    const auto &labels = RunMenu(host, model, answers);
    if (labels[static_cast<size_t>(*options.kind - 1)].empty()) {
        std::fprintf(stderr, "quillet-edit: item %d has no markers; nothing was commented\n",
                     *options.kind);
    }
}

}  // namespace

void CommentFile(PluginHost &host, const Options &options) {
    const std::string &file = *options.file;
    editor::EditorModel model;
    if (options.inPlace) {
        const Replacement replaced = EditInPlace(file, [&](editor::ByteBuffer bytes) -> ContentWriter {
            CommentText(host, options, model, std::move(bytes));
            return [&model](std::FILE *out) { return model.WriteStream(out); };
        });
        for (const std::string &warning : replaced.warnings) {
            std::fprintf(stderr, "quillet-edit: warning: %s\n", warning.c_str());
        }
        return;
    }
    CommentText(host, options, model, ReadInput(file));
    errno = 0;
    if (!model.WriteStream(stdout) || std::fflush(stdout) != 0) {
        throw CommandError(std::string("cannot write standard output: ") +
                           std::strerror(errno != 0 ? errno : EIO));
    }
}

void ListMenuItems(PluginHost &host, std::FILE *out) {
    editor::EditorModel model;
    CommandLineAnswers answers;
    const auto &labels = RunMenu(host, model, answers);
    for (size_t i = 0; i < labels.size(); ++i) {
        // An item without markers is an empty row of the menu.
        std::fprintf(out, "%zu.%s%s\n", i + 1, labels[i].empty() ? "" : " ", labels[i].c_str());
    }
}

void AnswerConfiguration(PluginHost &host, const std::vector<MarkerSetting> &settings) {
    CommandLineAnswers answers;
    answers.AnswerDialogWith(settings);
    host.Configure(answers, kFirstCommand);
    if (!answers.dialogAnswered()) throw CommandError("the plug-in showed no dialog");
}

}  // namespace quillet::app
