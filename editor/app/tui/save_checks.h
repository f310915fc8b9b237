#pragma once
// What the editor's save looks at before it writes: what the file's name is
// now, and keys typed while it waits for another program's lock.
#include <optional>
#include <string>

namespace quillet::app::tui {

// The last part of `path`: the name the status line shows.
std::string BaseName(const std::string &path);

// The text of the link at `path`; empty when it is no link.
std::string LinkTarget(const std::string &path);

// Why the name no longer leads to the file that was opened (its link, or
// being no link, as `linkTarget` says): "a.txt is now a link to b"; none
// when it still does or when it is gone.
std::optional<std::string> NameNowElsewhere(const std::string &path, const std::string &linkTarget);

// What the status line says of a file yet to be made at `path`: that it is
// written when saved, or that its folder does not exist.
std::string NewFileNote(const std::string &path);

// Takes every key typed since the last call, so that none goes to a later
// prompt; true when Esc was among them.
bool EscapeTypedMeanwhile();

}  // namespace quillet::app::tui
