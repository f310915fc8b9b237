#pragma once
// Commenting one text read as a stream: a first pass counts its lines and
// checks the block against it, a second feeds the plug-in's walk through
// the streaming editor and writes the commented text. Each range --lines
// selects is one block and one walk, in order, over the same stream.
#include <cstdio>
#include <functional>
#include <string>

#include "editor/app/cli/input_files.h"
#include "editor/app/cli/options.h"
#include "editor/app/settings/batched_settings_host.h"

namespace quillet::app {

struct CommentingRun {
    bool warnedNoMarkers = false;  // said once for all the texts
};

// Writes `input` commented to `out`; `name` names the text in messages and
// `prefix` goes before a message about its block ("" or "NAME: ").
// `lastByte` becomes the last byte written (NUL for none). `checked` runs
// once the block is known to fit the text, before anything is written.
// False on a write error (errno set); throws CommandError for anything else.
bool CommentStream(BatchedSettingsHost &host, const Options &options, InputFiles &input,
                   const std::string &name, const std::string &prefix, std::FILE *out,
                   CommentingRun &run, char &lastByte,
                   const std::function<void()> &checked = {});

}  // namespace quillet::app
