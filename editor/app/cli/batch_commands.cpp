#include "editor/app/cli/batch_commands.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "editor/app/cli/command_line_answers.h"
#include "editor/app/command_error.h"
#include "editor/app/io/atomic_write.h"
#include "editor/app/io/file_bytes.h"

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

void WarnOf(const SettingsOutcome &outcome) {
    if (outcome.readWarning)
        std::fprintf(stderr, "quillet-edit: warning: %s\n", outcome.readWarning->c_str());
}

// Shows the plug-in's menu answered by `answers` and gives the labels shown.
const std::vector<std::string> &RunMenu(PluginHost &host, editor::EditorModel &model,
                                        CommandLineAnswers &answers) {
    WarnOf(host.OpenFromEditor(model, answers, kFirstCommand));
    if (!answers.menuLabels()) throw CommandError("the plug-in showed no menu");
    return *answers.menuLabels();
}

}  // namespace

void CommentFile(PluginHost &host, const Options &options) {
    const std::string &file = *options.file;
    const bool fromInput = file == "-";
    editor::ByteBuffer bytes =
        fromInput ? ReadDescriptorBytes(STDIN_FILENO, "standard input") : ReadFileBytes(file);
    editor::EditorModel model;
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

    if (options.inPlace) {
        WriteFileAtomically(file, [&](std::FILE *out) { return model.WriteStream(out); });
        return;
    }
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
    const SettingsOutcome outcome = host.Configure(answers, kFirstCommand);
    // A failed save is said in one line; it also tells of a hive not read.
    if (outcome.saveFailure) throw CommandError(*outcome.saveFailure);
    WarnOf(outcome);
    if (!answers.dialogAnswered()) throw CommandError("the plug-in showed no dialog");
}

}  // namespace quillet::app
