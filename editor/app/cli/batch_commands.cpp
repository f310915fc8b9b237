#include "editor/app/cli/batch_commands.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include "editor/app/cli/command_line_answers.h"
#include "editor/app/cli/input_files.h"
#include "editor/app/cli/kind_names.h"
#include "editor/app/cli/stream_commenting.h"
#include "editor/app/command_error.h"
#include "editor/app/io/backup_names.h"
#include "editor/app/io/file_replacement.h"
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

// An editor with no text, for showing the menu alone.
class NoText final : public hosting::EditorCommands {
public:
    int Serve(int, void *) noexcept override { return 0; }
};

std::string ShownName(const std::string &file) { return file == "-" ? "standard input" : file; }

[[noreturn]] void FailWrite(const std::string &what) {
    throw CommandError("cannot write " + what + ": " + std::strerror(errno != 0 ? errno : EIO));
}

// Copies a regular file's bytes from offset 0, as they are.
bool CopyBytes(int fd, std::FILE *out) {
    std::vector<char> chunk(size_t{1} << 18);
    for (off_t offset = 0;;) {
        const ssize_t got = pread(fd, chunk.data(), chunk.size(), offset);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        if (std::fwrite(chunk.data(), 1, static_cast<size_t>(got), out) != static_cast<size_t>(got)) {
            return false;
        }
        offset += got;
    }
}

// FILE + SUFFIX, or with '*' in the suffix, the suffix with each '*' made
// the file's name, in the file's folder.
std::string BackupPath(const std::string &file, const std::string &suffix) {
    if (suffix.find('*') == std::string::npos) return file + suffix;
    const std::string name = std::filesystem::path(file).filename();
    const std::string folder = file.substr(0, file.size() - name.size());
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

void Print(BatchedSettingsHost &host, const Options &options, InputFiles &input, const std::string &name,
           const std::string &prefix, CommentingRun &run, char &lastByte) {
    errno = 0;
    if (!CommentStream(host, options, input, name, prefix, stdout, run, lastByte) ||
        std::fflush(stdout) != 0) {
        FailWrite("standard output");
    }
}

// The menu as the plug-in shows it, left without choosing.
std::vector<std::string> MenuLabels(BatchedSettingsHost &host) {
    NoText noText;
    CommandLineAnswers answers;
    ReportWarningsOf(host.OpenFromEditor(noText, answers, kFirstCommand));
    if (!answers.menuLabels()) throw CommandError("the plug-in showed no menu");
    return *answers.menuLabels();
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

void CommentInPlace(BatchedSettingsHost &host, const Options &options, const std::string &file,
                    const std::string &prefix, CommentingRun &run) {
    const Replacement replaced =
        EditInPlaceStreamed(file, [&](const OpenedFile &opened, std::FILE *out) {
            // Written once the block fits and before any change, so it
            // holds the text as read.
            const auto backUp = [&] {
                if (options.backupSuffix.empty()) return;
                const auto copy = [&](std::FILE *backup) {
                    return CopyBytes(opened.file.get(), backup);
                };
                for (const std::string &warning :
                     WriteBackup(BackupPath(file, options.backupSuffix), opened, copy).warnings) {
                    ReportWarning(warning);
                }
            };
            InputFiles input;
            input.AddOpened(opened.file.get(), opened.status, file);
            char lastByte = '\0';
            return CommentStream(host, options, input, file, prefix, out, run, lastByte, backUp);
        });
    for (const std::string &warning : replaced.warnings) ReportWarning(warning);
}

}  // namespace

void ReportWarning(const std::string &message) { ReportError("warning: " + message); }

void ReportWarningsOf(const SettingsOutcome &outcome) {
    for (const auto &warning : {outcome.readWarning, outcome.saveWarning})
        if (warning) ReportWarning(warning->full);
}

void ReportError(const std::string &message) {
    // One line, whatever the names in it hold.
    std::string line = message;
    for (char &c : line)
        if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(stderr, "quillet-edit: %s\n", line.c_str());
}

int CommentFiles(BatchedSettingsHost &host, const Options &options) {
    std::vector<std::string> files = options.files;
    if (files.empty()) files.push_back("-");
    bool failed = false;
    CommentingRun run;
    char lastByte = '\0';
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
        // sed reads several files as one text; one that cannot be read is
        // reported and left out.
        InputFiles input;
        for (const std::string &file : files) {
            try {
                input.AddPath(file);
            } catch (const CommandError &error) {
                ReportError(error.what());
                failed = true;
            }
        }
        Print(host, chosen, input, files.size() == 1 ? ShownName(files[0]) : "the input", {}, run,
              lastByte);
        return failed ? kExitFailure : 0;
    }
    if (options.inPlace && !options.backupSuffix.empty()) {
        std::vector<BackupOf> edits;
        for (const std::string &file : files) edits.push_back({file, BackupPath(file, options.backupSuffix)});
        RefuseCollidingBackups(edits);
    }
    // Each file on its own: one that fails is reported and the rest go on.
    for (const std::string &file : files) {
        const std::string prefix = files.size() > 1 ? ShownName(file) + ": " : std::string();
        try {
            const Options chosen = chosenFor(file);
            if (options.inPlace) {
                CommentInPlace(host, chosen, file, prefix, run);
                continue;
            }
            InputFiles input;
            input.AddPath(file);
            // As sed -s: a file that follows one whose last line has no
            // line break starts a line of its own.
            if (lastByte != '\0' && lastByte != '\n') {
                std::fputc('\n', stdout);
                lastByte = '\n';
            }
            char last = '\0';
            Print(host, chosen, input, ShownName(file), prefix, run, last);
            if (last != '\0') lastByte = last;
        } catch (const CommandError &error) {
            ReportError(error.what());
            failed = true;
        }
    }
    return failed ? kExitFailure : 0;
}

void ListMenuItems(BatchedSettingsHost &host, std::FILE *out) {
    const std::vector<std::string> labels = MenuLabels(host);
    for (size_t i = 0; i < labels.size(); ++i) {
        // An item without markers is an empty row of the menu.
        std::fprintf(out, "%zu.%s%s\n", i + 1, labels[i].empty() ? "" : " ",
                     OneLine(labels[i]).c_str());
    }
}

void AnswerConfiguration(BatchedSettingsHost &host, const std::vector<MarkerSetting> &settings) {
    CommandLineAnswers answers;
    answers.AnswerDialogWith(settings);
    const SettingsOutcome outcome = host.Configure(answers, kFirstCommand);
    // A failed save is said in one line; it also tells of a hive not read.
    if (outcome.saveFailure) throw CommandError(outcome.saveFailure->full);
    ReportWarningsOf(outcome);
    if (!answers.dialogAnswered()) throw CommandError("the plug-in showed no dialog");
}

}  // namespace quillet::app
