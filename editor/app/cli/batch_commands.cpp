#include "editor/app/cli/batch_commands.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "editor/app/cli/command_line_answers.h"
#include "editor/app/cli/kind_names.h"
#include "editor/app/cli/line_selector.h"
#include "editor/app/command_error.h"
#include "editor/app/io/backup_names.h"
#include "editor/app/io/bounded_read.h"
#include "editor/app/io/file_replacement.h"
#include "editor/app/io/file_sink.h"
#include "editor/app/io/in_place.h"

namespace quillet::app {
namespace {

constexpr int kFirstCommand = 0;

// A label as one line: control bytes (a marker's line break) as ^X, the way
// the editor shows them.
std::string OneLine(const std::string &label) {
    std::string shown;
    for (const char c : label) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            shown += '^';
            shown += static_cast<char>(byte ^ 0x40);
        } else {
            shown += c;
        }
    }
    return shown;
}

// One block for each --lines range, in order, over the text as it was read.
std::vector<editor::Block> LineBlocks(const editor::EditorModel &model, const Options &options) {
    const int lines = model.UserLineCount();
    const std::unique_ptr<LineSelector> selector = SelectLines(options, lines);
    std::vector<editor::Block> blocks;
    int first = -1;
    for (int line = 0; line < lines && !selector->Done(); ++line) {
        const LineMark mark = selector->Mark(line + 1, model.LineText(line));
        if (!mark.selected) continue;
        if (first < 0) first = line;
        if (mark.endsRange) {
            blocks.push_back({editor::BlockKind::Stream, first, 0, line + 1, 0});
            first = -1;
        }
    }
    return blocks;
}

// The blocks named on the command line, in order: one for each --lines
// range, the --stream or --column block, or every line.
std::vector<editor::Block> ChosenBlocks(const editor::EditorModel &model, const Options &options) {
    const char *option = options.BlockOptionName();
    switch (options.blockOption) {
    case BlockOption::Lines: return LineBlocks(model, options);
    case BlockOption::Stream: return {StreamBlock(model, option, options.places)};
    case BlockOption::Column: return {ColumnBlock(model, option, options.places)};
    case BlockOption::None: break;
    }
    return {WholeTextBlock(model)};
}

void WarnOf(const SettingsOutcome &outcome) {
    for (const auto &warning : {outcome.readWarning, outcome.saveWarning})
        if (warning) std::fprintf(stderr, "quillet-edit: warning: %s\n", warning->full.c_str());
}

// Shows the plug-in's menu answered by `answers` and gives the labels shown.
const std::vector<std::string> &RunMenu(PluginHost &host, editor::EditorModel &model,
                                        CommandLineAnswers &answers) {
    WarnOf(host.OpenFromEditor(model, answers, kFirstCommand));
    if (!answers.menuLabels()) throw CommandError("the plug-in showed no menu");
    return *answers.menuLabels();
}

std::string ShownName(const std::string &file) { return file == "-" ? "standard input" : file; }

void Load(editor::EditorModel &model, editor::ByteBuffer bytes, const std::string &name) {
    if (!model.LoadBuffer(std::move(bytes))) {
        throw CommandError("cannot edit " + name +
                           ": more lines, or a longer line, than it can count");
    }
    // One pass over a possibly large text: no undo history is needed.
    model.SetUndoEnabled(false);
}

// sed reads several files as one text; a file that does not end its last
// line gets a line break when another file follows, so that one starts a
// line of its own. A file that cannot be read is reported and left out.
editor::ByteBuffer ReadAsOneText(const std::vector<std::string> &files, bool &failed) {
    if (files.size() == 1) return ReadInput(files.front());
    std::vector<char> joined;
    for (const std::string &file : files) {
        try {
            const editor::ByteBuffer bytes = ReadInput(file);
            if (bytes.size() == 0) continue;
            if (!joined.empty() && joined.back() != '\n') joined.push_back('\n');
            joined.insert(joined.end(), bytes.data(), bytes.data() + bytes.size());
        } catch (const CommandError &error) {
            ReportError(error.what());
            failed = true;
        }
    }
    return editor::ByteBuffer::Adopt(std::move(joined));
}

// FILE + SUFFIX, or with '*' in the suffix, the suffix with each '*' made
// the file's name, in the file's folder.
std::string BackupPath(const std::string &file, const std::string &suffix) {
    if (suffix.find('*') == std::string::npos) return file + suffix;
    const size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : file.substr(0, slash + 1);
    const std::string name = file.substr(folder.size());
    std::string backup;
    for (const char c : suffix) {
        if (c == '*') {
            backup += name;
        } else {
            backup += c;
        }
    }
    return folder + backup;
}

void Print(const editor::EditorModel &model) {
    errno = 0;
    if (!WriteModelText(model, stdout) || std::fflush(stdout) != 0) {
        throw CommandError(std::string("cannot write standard output: ") +
                           std::strerror(errno != 0 ? errno : EIO));
    }
}

// The blocks named on the command line. `name` prefixes the message of a
// block that does not fit (when there are several texts).
std::vector<editor::Block> ChooseBlocks(editor::EditorModel &model, const Options &options,
                                        const std::string &name) {
    try {
        if (options.tabSize) model.SetTabSize(*options.tabSize);
        return ChosenBlocks(model, options);
    } catch (const CommandError &error) {
        if (name.empty()) throw;
        throw CommandError(name + ": " + error.what());
    }
}

// Runs the chosen item over the block marked.
void Comment(PluginHost &host, editor::EditorModel &model, const Options &options, bool &warned) {
    CommandLineAnswers answers;
    answers.AnswerMenuWith(*options.kind - 1);
    const auto &labels = RunMenu(host, model, answers);
    if (labels[static_cast<size_t>(*options.kind - 1)].empty() && !warned) {
        std::fprintf(stderr, "quillet-edit: item %d has no markers; nothing was commented\n",
                     *options.kind);
        warned = true;
    }
}

// The menu as the plug-in shows it, left without choosing.
std::vector<std::string> MenuLabels(PluginHost &host) {
    editor::EditorModel model;
    CommandLineAnswers answers;
    return RunMenu(host, model, answers);
}

// What --kind names, ready to be looked up for each file before its text is
// read.
struct ItemChoice {
    std::vector<std::string> labels;
    std::vector<KindRule> rules;

    Options For(const Options &options, const std::string &file) const {
        Options chosen = options;
        chosen.kind = ChosenItem(labels, options, rules, file);
        return chosen;
    }
};

// One walk of the plug-in over each block, in order. A walk that adds or
// removes lines moves the blocks after it by as many.
void CommentBlocks(PluginHost &host, editor::EditorModel &model, const Options &options,
                   const std::vector<editor::Block> &blocks, bool &warned) {
    int moved = 0;
    for (editor::Block block : blocks) {
        if (block.kind != editor::BlockKind::None) {
            block.startLine += moved;
            block.endLine += moved;
        }
        if (!model.SetBlock(block)) throw CommandError("the block does not fit the text");
        const int before = model.UserLineCount();
        Comment(host, model, options, warned);
        moved += model.UserLineCount() - before;
    }
}

ContentWriter WriterOf(const editor::EditorModel &model) {
    return [&model](std::FILE *out) { return WriteModelText(model, out); };
}

void CommentOneFile(PluginHost &host, const Options &options, const std::string &file,
                    bool &warned) {
    editor::EditorModel model;
    const std::string blockName = options.files.size() > 1 ? ShownName(file) : std::string();
    if (!options.inPlace) {
        Load(model, ReadInput(file), ShownName(file));
        CommentBlocks(host, model, options, ChooseBlocks(model, options, blockName), warned);
        Print(model);
        return;
    }
    const Replacement replaced =
        EditInPlace(file, [&](const OpenedFile &opened, editor::ByteBuffer bytes) {
            Load(model, std::move(bytes), file);
            const std::vector<editor::Block> blocks = ChooseBlocks(model, options, blockName);
            if (!options.backupSuffix.empty()) {
                // Written before any change, so it holds the text as read.
                for (const std::string &warning :
                     WriteBackup(BackupPath(file, options.backupSuffix), opened, WriterOf(model))
                         .warnings) {
                    ReportWarning(warning);
                }
            }
            CommentBlocks(host, model, options, blocks, warned);
            return WriterOf(model);
        });
    for (const std::string &warning : replaced.warnings) ReportWarning(warning);
}

}  // namespace

void ReportWarning(const std::string &message) { ReportError("warning: " + message); }

void ReportError(const std::string &message) {
    // One line, whatever the names in it hold.
    std::string line = message;
    for (char &c : line)
        if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(stderr, "quillet-edit: %s\n", line.c_str());
}

int CommentFiles(PluginHost &host, const Options &options) {
    std::vector<std::string> files = options.files;
    if (files.empty()) files.push_back("-");
    bool failed = false;
    bool warned = false;
    ItemChoice choice{MenuLabels(host), {}};
    const bool byFileName = options.kindName == kAutoKind;
    if (byFileName) choice.rules = KindRulesInUse();
    // A number or a marker names one item for every file: looked up once.
    const Options named = byFileName ? options : choice.For(options, "-");
    const auto chosenFor = [&](const std::string &file) {
        return byFileName ? choice.For(options, file) : named;
    };
    if (!options.inPlace && !options.separate) {
        // One text: every FILE must call for the same item.
        const Options chosen = chosenFor(files.front());
        for (const std::string &file : files) {
            if (chosenFor(file).kind != chosen.kind) {
                throw CommandError("--kind auto: '" + files.front() + "' and '" + file +
                                   "' call for different items; give -s or -i to comment "
                                   "each on its own");
            }
        }
        editor::EditorModel model;
        Load(model, ReadAsOneText(files, failed),
             files.size() == 1 ? ShownName(files[0]) : "the input");
        CommentBlocks(host, model, chosen, ChooseBlocks(model, chosen, {}), warned);
        Print(model);
        return failed ? kExitFailure : 0;
    }
    if (options.inPlace && !options.backupSuffix.empty()) {
        std::vector<BackupOf> edits;
        for (const std::string &file : files) edits.push_back({file, BackupPath(file, options.backupSuffix)});
        RefuseCollidingBackups(edits);
    }
    // Each file on its own: one that fails is reported and the rest go on.
    for (const std::string &file : files) {
        try {
            CommentOneFile(host, chosenFor(file), file, warned);
        } catch (const CommandError &error) {
            ReportError(error.what());
            failed = true;
        }
    }
    return failed ? kExitFailure : 0;
}

void ListMenuItems(PluginHost &host, std::FILE *out) {
    editor::EditorModel model;
    CommandLineAnswers answers;
    const auto &labels = RunMenu(host, model, answers);
    for (size_t i = 0; i < labels.size(); ++i) {
        // An item without markers is an empty row of the menu.
        std::fprintf(out, "%zu.%s%s\n", i + 1, labels[i].empty() ? "" : " ",
                     OneLine(labels[i]).c_str());
    }
}

void AnswerConfiguration(PluginHost &host, const std::vector<MarkerSetting> &settings) {
    CommandLineAnswers answers;
    answers.AnswerDialogWith(settings);
    const SettingsOutcome outcome = host.Configure(answers, kFirstCommand);
    // A failed save is said in one line; it also tells of a hive not read.
    if (outcome.saveFailure) throw CommandError(outcome.saveFailure->full);
    WarnOf(outcome);
    if (!answers.dialogAnswered()) throw CommandError("the plug-in showed no dialog");
}

}  // namespace quillet::app
