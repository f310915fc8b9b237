#pragma once
// Replacing a file so that readers see either the old text or the new one:
// the text goes to a temporary file in the same folder, is forced to disk
// and renamed over the file. The file's mode (and owner, where allowed) is
// kept; a symbolic link stays a link and its target is replaced.
#include <cstdio>
#include <functional>
#include <string>

namespace quillet::app {

// `write` fills the temporary file and returns false on a write error.
// Throws CommandError, leaving the old file as it was, on any failure. A
// file that does not exist yet is created with the mode a new file gets.
// With `attributesOf`, the new file takes that file's mode and owner instead
// (a backup is as private as its original), and a link at `path` is itself
// replaced, its target left alone (a backup's name may have been planted).
void WriteFileAtomically(const std::string &path, const std::function<bool(std::FILE *)> &write,
                         const std::string &attributesOf = {});

}  // namespace quillet::app
