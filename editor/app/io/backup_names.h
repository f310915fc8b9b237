#pragma once
// Backups of an in-place edit take the place of nothing that is being
// edited: checked for every file before any is changed.
#include <string>
#include <vector>

namespace quillet::app {

struct BackupOf {
    std::string file;    // as given on the command line
    std::string backup;  // where its backup goes
};

// Throws CommandError when a backup's name is its own file, a link being
// edited, another file being edited (or the target of one, or a hard link
// of one), or another file's backup. A file given twice may
// have its backup written twice.
void RefuseCollidingBackups(const std::vector<BackupOf> &edits);

}  // namespace quillet::app
