#pragma once
// The editor's keys in one table: the key loop finds a key's command in it,
// and F1 shows it. Each row's keys are named as F1 and the README name
// them; the second keys of a row are for terminals that do not pass the
// first.
#include <span>

#include "editor/app/tui/keys.h"

namespace quillet::app::tui {

enum class Command {
    None,  // a heading row, or a key that is no command
    Move,
    GoTo,
    MarkStream,
    MarkColumn,
    Copy,
    Cut,
    Paste,
    Edit,
    DeleteLine,
    Undo,
    Redo,
    Search,
    SearchAgain,
    Replace,
    PluginCommands,
    Configuration,
    Save,
    SaveAs,
    Quit,
    Help,
};

struct KeyRow {
    Command command;
    const char *keys;    // nullptr: a heading, whose title is `action`
    const char *action;
    // Whether a key is this row's; nullptr for a row whose keys another
    // row takes (Shift+arrows are moves that mark).
    bool (*matches)(const Key &key);
};

std::span<const KeyRow> KeyTable();
// The command of the first row that takes the key.
Command CommandFor(const Key &key);

}  // namespace quillet::app::tui
