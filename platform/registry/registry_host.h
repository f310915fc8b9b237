#pragma once
// What the host asks of the registry library beyond the five calls: batches
// around a plug-in call, the failures the plug-in could not report, and
// where the hive file is. No exception leaves them: memory that runs out
// is recorded as a failure of the step it stopped.
#include <cstddef>

#include "platform/registry/registry_export.h"

// Reads made until the commit all come from one snapshot of the hive taken
// now; writes wait for the commit, which makes them one replacement of the
// file holding only the values that differ from the snapshot, applied to
// the file as it is then. A batch begun while one is open replaces it. A
// snapshot that cannot be read is recorded as a read failure at once.
QUILLET_REGISTRY_EXPORT void QuilletRegistryBeginBatch(void) noexcept;
// 1 when the changes were committed or there were none; 0 when the commit
// failed or a write in the batch was refused (recorded either way). Without
// a batch: 1.
QUILLET_REGISTRY_EXPORT int QuilletRegistryCommitBatch(void) noexcept;
// Drops the batch's writes.
QUILLET_REGISTRY_EXPORT void QuilletRegistryAbortBatch(void) noexcept;
// In the open batch's commit, a text value that was not in the snapshot is
// not written when it would hold one of the `count` texts: those a dialog
// showed and the user left unchanged, which a plug-in that saves every
// field writes back. So a run writes only what its dialog changed.
QUILLET_REGISTRY_EXPORT void QuilletRegistrySkipNewValuesHolding(const char *const *texts, size_t count) noexcept;

// kQuilletRegistryNotice: what a commit that was made did not keep.
enum QuilletRegistryStep { kQuilletRegistryRead = 0, kQuilletRegistryCommit = 1, kQuilletRegistryNotice = 2 };

constexpr size_t kQuilletRegistryPathSize = 4096;
constexpr size_t kQuilletRegistryReasonSize = 512;

struct QuilletRegistryFailure {
    int reason;  // a HiveFailureReason, for tests; the words are in `text`
    int error;   // errno, or 0
    char path[kQuilletRegistryPathSize];    // the hive file's path; empty when it has none
    char text[kQuilletRegistryReasonSize];  // why, in words
};

// The last failure of a read or of a commit (a write outside a batch is
// committed at once) since it was last taken: 1 and *failure filled, or 0.
// Taking it clears it.
QUILLET_REGISTRY_EXPORT int QuilletRegistryTakeFailure(int step, QuilletRegistryFailure *failure) noexcept;

// The hive file's path: 1, or 0 when no variable gives a place or it does
// not fit `capacity`.
QUILLET_REGISTRY_EXPORT int QuilletRegistryLocation(char *path, size_t capacity) noexcept;
