#pragma once
// What the five calls read and where their writes go. Outside a batch, reads
// see the file as it is now and each write is committed at once. Inside one,
// reads see the snapshot taken at its start with the batch's own writes over
// it, and the writes wait for the batch's commit, which applies only those
// that change the snapshot, re-read under the lock: so writers that change
// different values keep each other's changes.
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/hive_failure.h"
#include "platform/registry/hive_snapshot.h"
#include "platform/registry/registry_host.h"

// A value a write sets, or (no value) a key a write makes.
struct PendingWrite {
    std::string keyPath;
    bool setsValue = false;
    std::string name;
    HiveStoredValue value;
};

// The hive as the calls see it now. Null: it cannot be read (recorded).
struct RegistryView {
    HiveSnapshotPointer base;
    const std::vector<PendingWrite> *pending = nullptr;  // the batch's writes, if in one

    bool HasKey(std::string_view path) const;
    const HiveStoredValue *Find(std::string_view keyPath, std::string_view name) const;
};

// The view for a call; false when the hive cannot be read (the failure is
// recorded; *noPlace tells when that is because it has no place).
bool CurrentView(RegistryView *view, bool *noPlace);

// Applies one write: kept for the batch's commit, or committed now. On
// failure records it and returns false; *keyExisted (may be null) tells
// whether a key write found its key there (another process may have been
// first).
bool ApplyWrite(PendingWrite write, bool *keyExisted, HiveFailure *failure);

// Records the read failure just recorded as the failure of a write too.
void RefuseWrite();

void BeginBatch();
// True when the batch's changes were committed, or there were none.
bool CommitBatch();
void AbortBatch() noexcept;
// A batch that could not begin: until its end, reads fail and writes are
// refused.
void RefuseBatch() noexcept;
// In the open batch's commit, a value the snapshot does not hold is not
// written when it would hold one of `texts`: what a dialog showed and the
// user left as it was, written back by a plug-in that saves every field.
void SkipNewValuesHolding(std::vector<std::string> texts);

void RecordFailure(QuilletRegistryStep step, const HiveFailure &failure);
// Records that memory ran out in a call of that step.
void RecordOutOfMemory(QuilletRegistryStep step) noexcept;
// The last failure of that step since it was taken, with the hive's path;
// false when there is none. Taking it clears it.
bool TakeFailure(QuilletRegistryStep step, HiveFailure *failure, std::string *path) noexcept;
// The hive's path; false when no variable gives a place.
bool LocateHive(std::string *path);
