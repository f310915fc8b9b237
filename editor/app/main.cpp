// quillet-edit: hosts the Quillet plug-in, in a terminal editor or from the
// command line.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "editor/app/cli/batch_commands.h"
#include "editor/app/cli/options.h"
#include "editor/app/command_error.h"
#include "editor/app/failure_text.h"
#include "editor/app/plugin_facts/marker_room.h"
#include "editor/app/plugin_facts/plugin_location.h"
#include "editor/app/settings/batched_settings_host.h"
#include "editor/app/tui/editor_app.h"
#include "editor/text/screen_cells.h"

namespace {

using namespace quillet::app;

// Input and output must both be terminals: a pipe on either side rules out the editor and the
// dialog.
bool OnTerminal() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

int Run(const std::vector<std::string> &arguments) {
    const Options options = ParseOptions(arguments);
    if (options.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("quillet-edit %s\n", QUILLET_EDIT_VERSION);
        return 0;
    }

    // Settings given on the command line answer the dialog, so nothing interactive is left even
    // with --configure.
    const bool answered = !options.settings.empty();
    const bool interactive = !answered && !options.kind && !options.list;
    if (interactive && !OnTerminal()) {
        throw CommandError(options.configure
                               ? "--configure needs a terminal, or --set to answer the dialog"
                               : "not a terminal: use --kind to comment from the command line "
                                 "(see --help)");
    }

    const bool opensEditor = interactive && !options.configure;
    if (opensEditor && options.files.front() == "-") {
        throw CommandError("the editor needs a file to open, not standard input");
    }

    // Reached only when the arguments fit together, so help, version and the commands refused
    // above finish without locating the plug-in.
    BatchedSettingsHost host(LocatePlugin(options.plugin), kMarkerRoom);
    if (options.configure && !answered) return RunConfigurationDialog(host);
    if (opensEditor) {
        return RunEditor(host, options.files.front(),
                         options.tabSize.value_or(quillet::text::kDefaultTabSize));
    }

    // These steps can combine in one run: the answers go in first, as listing and commenting use
    // the same host. With settings alone, the run ends below with 0.
    if (answered) AnswerConfiguration(host, options.settings);
    if (options.list) ListMenuItems(host, stdout);
    if (options.kind) return CommentFiles(host, options);
    return 0;
}

}  // namespace

namespace {

// Output that did not reach standard output is an error, as in the usual
// tools: a full disk must not look like success.
void FlushStandardOutput() {
    // fflush may succeed although an earlier write failed and set the stream's error flag; errno
    // is then still 0, so EIO is reported rather than a stale code.
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
        throw CommandError(std::string("cannot write standard output: ") +
                           std::strerror(errno != 0 ? errno : EIO));
    }
}

}  // namespace

int main(int argc, char **argv) {
    try {
        const int status = Run(std::vector<std::string>(argv + 1, argv + argc));
        // Flushed inside the try, so that lost output is reported and ends in kExitFailure, even
        // when Run returned 0.
        FlushStandardOutput();
        return status;
    } catch (const std::exception &error) {
        ReportError(FailureText(error));
    }
    return kExitFailure;
}
