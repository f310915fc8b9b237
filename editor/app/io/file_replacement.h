#pragma once
// Replacing a file's content so that readers see either the old text or the
// new one, and nothing else about the file changes. The new text goes to an
// unnamed file (O_TMPFILE) in the same folder, which gets the old file's
// owner and group, then its mode (setuid, setgid and sticky bits included),
// then its extended attributes (ACLs included); it is forced to disk, given
// a name and exchanged with the file under its name, which must still hold
// the file that was read, unchanged; otherwise it is exchanged back. A kill
// at any moment leaves at most a complete temporary file, which the next
// replacement of that file removes.
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "editor/app/command_error.h"
#include "editor/app/io/opened_file.h"

namespace quillet::app {

// The file was changed or replaced by another program after it was opened:
// nothing was published, and the edit may be made again from the new text.
class VersionChanged : public CommandError {
public:
    using CommandError::CommandError;
};

// Fills the new file; false on a write error (errno set).
using ContentWriter = std::function<bool(std::FILE *)>;

struct Replacement {
    struct stat written {};             // the file now under the name
    std::vector<std::string> warnings;  // what could not be kept, in words
};

// Replaces `file` (opened by OpenRegularFile, locked) or, when it does not
// exist, makes it with the mode a new file gets, never over a file that
// appeared meanwhile. Throws CommandError with the old file as it was;
// VersionChanged when the file was written, truncated or replaced since it
// was opened.
Replacement ReplaceContent(const OpenedFile &file, const ContentWriter &write);

// Writes a copy of `original` (opened by OpenRegularFile) at `path`, with
// its owner, mode and attributes (a backup is as private as its original),
// replacing whatever has that name: a link there is itself replaced, its
// target left alone, as a backup's name may have been planted.
Replacement WriteBackup(const std::string &path, const OpenedFile &original,
                        const ContentWriter &write);

// Removes temporary files of ours that a killed replacement of `name` left;
// call with the file locked.
void RemoveStaleTemporaries(int folder, const std::string &name);

}  // namespace quillet::app
