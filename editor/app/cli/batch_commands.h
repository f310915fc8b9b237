#pragma once
// The command-line uses that need no terminal: commenting a file, listing
// the menu items and answering the configuration dialog.
#include <cstdio>
#include <string>
#include <vector>

#include "editor/app/cli/options.h"
#include "editor/app/settings/batched_settings_host.h"

namespace quillet::app {

// --kind: reads the files (or standard input), comments the block with the
// item chosen and prints the text or writes each file back in place. Without
// -i or -s the files are one text, as sed reads them; with either, each is
// commented on its own and one that fails does not stop the others. Gives
// the exit status: non-zero when any file failed (each reported).
int CommentFiles(BatchedSettingsHost &host, const Options &options);
// --list: the items of the plug-in's menu, numbered from 1.
void ListMenuItems(BatchedSettingsHost &host, std::FILE *out);
// Prints "quillet-edit: MESSAGE" as one line on standard error.
void ReportError(const std::string &message);
// The same, as "quillet-edit: warning: MESSAGE".
void ReportWarning(const std::string &message);
// The warnings of a plug-in call's settings (read or saved), each so.
void ReportWarningsOf(const SettingsOutcome &outcome);
// --set: fills the configuration dialog's fields and presses Ok.
void AnswerConfiguration(BatchedSettingsHost &host, const std::vector<MarkerSetting> &settings);

}  // namespace quillet::app
