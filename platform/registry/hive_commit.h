#pragma once
// Applies edits to the hive file as one replacement, so that nothing is lost:
// writers take turns under the lock (hive_lock.h), each reads the hive as it
// is then, writes the new hive to a temporary file beside it with the old
// file's owner, group and mode, makes it durable and renames it over the old
// one. A crash at any point leaves the old file or the new one, never a torn
// one, and never some of the edits without the others.
#include <cstddef>

#include "platform/registry/hive_edit.h"
#include "platform/registry/hive_failure.h"

// Edits of different keys. *keyExisted (may be null) tells whether the first
// edit's key was there before. A hive that cannot be read is left as it is.
// *notice (may be null) tells of what a commit that was made did not keep:
// other hard links of the file keep its old text.
bool HiveCommit(const char *path, const HiveEdit *edits, size_t count, bool *keyExisted,
                HiveFailure *failure, HiveFailure *notice = nullptr);
