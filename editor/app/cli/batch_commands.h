#pragma once
// The command-line uses that need no terminal: commenting a file, listing
// the menu items and answering the configuration dialog.
#include <cstdio>
#include <vector>

#include "editor/app/cli/options.h"
#include "editor/hosting/plugin_host.h"

namespace quillet::app {

// --kind: reads the file (or standard input), comments the block with the
// item chosen and prints the text or writes it back in place.
void CommentFile(hosting::PluginHost &host, const Options &options);
// --list: the items of the plug-in's menu, numbered from 1.
void ListMenuItems(hosting::PluginHost &host, std::FILE *out);
// --set: fills the configuration dialog's fields and presses Ok.
void AnswerConfiguration(hosting::PluginHost &host, const std::vector<MarkerSetting> &settings);

}  // namespace quillet::app
