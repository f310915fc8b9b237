/*
 * Holds the process's one batch and the last failure of each step, and turns queued writes into
 * edits of the hive file. A call gets its view from CurrentView; ApplyWrite then either queues the
 * write in the open batch or sends it through Commit at once. CommitBatch sends the whole queue
 * through the same Commit, where RealChanges drops what would leave the base snapshot as it is.
 * The state is plain globals without a lock, so calls must stay on one thread.
 */
#include "platform/registry/registry_state.h"

#include <cerrno>
#include <map>
#include <new>
#include <utility>

#include "platform/registry/hive_commit.h"
#include "platform/registry/hive_location.h"

namespace {

struct Batch {
    bool open = false;
    std::string path;  // empty: no place
    HiveSnapshotPointer base;
    std::vector<PendingWrite> writes;
    bool refused = false;  // a write could not be kept (recorded)
    std::vector<std::string> unchangedTexts;  // see SkipNewValuesHolding
};

struct Recorded {
    bool present = false;
    HiveFailure failure;
    std::string path;
};

Batch batch;
Recorded recorded[3];

// The backslash test keeps sibling names apart: Software\QuilletOld starts with Software\Quillet
// but is not below it, while Software\Quillet\View is.
bool IsAtOrBelow(std::string_view key, std::string_view path) {
    const std::string folded = HiveFolded(key);
    const std::string asked = HiveFolded(path);
    return folded == asked ||
           (folded.size() > asked.size() && folded[asked.size()] == '\\' &&
            folded.compare(0, asked.size(), asked) == 0);
}

std::string ValueSlot(const PendingWrite &write) {
    return HiveFolded(write.keyPath) + '\n' + HiveFolded(write.name);
}

// The writes that change `base`, grouped by key, in the order first made.
struct Changes {
    std::vector<std::string> keyPaths;
    std::vector<std::vector<const PendingWrite *>> values;  // per key; empty: only the key
};

// A text value holding one of `texts` (with or without its NUL).
bool Holds(const HiveStoredValue &value, const std::vector<std::string> &texts) {
    constexpr uint32_t kText = 1;  // REG_SZ
    if (value.type != kText) return false;
    std::string held(value.data.begin(), value.data.end());
    if (!held.empty() && held.back() == '\0') held.pop_back();
    for (const std::string &text : texts)
        if (held == text) return true;
    return false;
}

// Reduces the queue to what differs from the base. If the base holds A=1 and no B, and the queue
// is A=2, B=5, A=1, the first A is superseded, the last equals the stored value, and only B is
// left. The result points into `writes`, which must outlive it and not grow meanwhile.
Changes RealChanges(const HiveSnapshot &base, const std::vector<PendingWrite> &writes,
                    const std::vector<std::string> &unchangedTexts) {
    // The last write of each value counts.
    std::map<std::string, const PendingWrite *> last;
    for (const PendingWrite &write : writes)
        if (write.setsValue) last[ValueSlot(write)] = &write;
    Changes changes;
    std::map<std::string, size_t> keyIndex;
    auto group = [&](const std::string &keyPath) {
        const auto [at, added] = keyIndex.emplace(HiveFolded(keyPath), changes.keyPaths.size());
        if (added) {
            changes.keyPaths.push_back(keyPath);
            changes.values.emplace_back();
        }
        return at->second;
    };
    for (const PendingWrite &write : writes) {
        if (!write.setsValue) {
            // A new key gets a group even without values, so that creating an empty key still
            // reaches the file.
            if (!base.HasKey(write.keyPath)) group(write.keyPath);
            continue;
        }
        if (last[ValueSlot(write)] != &write) continue;
        const HiveStoredValue *stored = base.Find(write.keyPath, write.name);
        if (stored != nullptr && *stored == write.value) continue;  // written back as read
        // A value not there yet, given what the user was shown and left.
        if (stored == nullptr && Holds(write.value, unchangedTexts)) continue;
        changes.values[group(write.keyPath)].push_back(&write);
    }
    return changes;
}

bool Commit(const std::string &path, const HiveSnapshot &base,
            const std::vector<PendingWrite> &writes, bool *keyExisted, HiveFailure *failure,
            const std::vector<std::string> &unchangedTexts = {}) {
    const Changes changes = RealChanges(base, writes, unchangedTexts);
    // A lone key write comes to nothing just when the base already has the key, so true is the
    // right answer for it.
    if (changes.keyPaths.empty()) {
        if (keyExisted != nullptr) *keyExisted = true;
        return true;
    }
    // Sized up front and not resized later: each edit keeps a raw pointer to its inner vector's
    // data, taken once that vector is complete. The edits also point into `changes` and `writes`,
    // which stay alive through HiveCommit.
    std::vector<std::vector<HiveValueEdit>> values(changes.keyPaths.size());
    std::vector<HiveEdit> edits;
    for (size_t k = 0; k < changes.keyPaths.size(); ++k) {
        for (const PendingWrite *write : changes.values[k])
            values[k].push_back({write->name.data(), write->name.size(), write->value.type,
                                 write->value.data.data(), write->value.data.size()});
        edits.push_back({changes.keyPaths[k].data(), changes.keyPaths[k].size(), values[k].data(),
                         values[k].size()});
    }
    HiveFailure notice;
    if (!HiveCommit(path.c_str(), edits.data(), edits.size(), keyExisted, failure, &notice)) return false;
    if (notice.reason != kHiveNoFailure) RecordFailure(kQuilletRegistryNotice, notice);
    return true;
}

}  // namespace

// A queued write to A\B makes A count as existing too, before anything is committed.
bool RegistryView::HasKey(std::string_view path) const {
    if (base->HasKey(path)) return true;
    if (pending != nullptr)
        for (const PendingWrite &write : *pending)
            if (IsAtOrBelow(write.keyPath, path)) return true;
    return false;
}

// Searches the queue from the newest write back, so the latest value wins over older ones and over
// the snapshot. Use the returned pointer before the view goes away or the queue changes, because a
// further write can move the queued values.
const HiveStoredValue *RegistryView::Find(std::string_view keyPath, std::string_view name) const {
    if (pending != nullptr) {
        const std::string key = HiveFolded(keyPath);
        const std::string folded = HiveFolded(name);
        for (auto write = pending->rbegin(); write != pending->rend(); ++write)
            if (write->setsValue && HiveFolded(write->keyPath) == key &&
                HiveFolded(write->name) == folded)
                return &write->value;
    }
    return base->Find(keyPath, name);
}

bool LocateHive(std::string *path) {
    char located[kHivePathCapacity];
    if (!HiveLocate(located, sizeof located)) return false;
    *path = located;
    return true;
}

bool CurrentView(RegistryView *view, bool *noPlace) {
    *noPlace = false;
    if (batch.open) {
        if (!batch.base) return false;  // its start ran out of memory (recorded)
        view->base = batch.base;
        view->pending = &batch.writes;
        *noPlace = batch.path.empty();
    } else {
        std::string path;
        if (LocateHive(&path)) {
            view->base = HiveCurrentSnapshot(path.c_str());
        } else {
            view->base = std::make_shared<HiveSnapshot>();
            *noPlace = true;
        }
        view->pending = nullptr;
    }
    if (*noPlace) RecordFailure(kQuilletRegistryRead, HiveFailureOf(kHiveNoPlace));
    if (view->base->readable()) return true;
    RecordFailure(kQuilletRegistryRead, view->base->failure);
    return false;
}

bool ApplyWrite(PendingWrite write, bool *keyExisted, HiveFailure *failure) {
    RegistryView view;
    bool noPlace = false;
    if (!CurrentView(&view, &noPlace) || noPlace) {
        *failure = noPlace      ? HiveFailureOf(kHiveNoPlace)
                   : view.base ? view.base->failure
                               : HiveFailureOf(kHiveCannotRead, ENOMEM);
        RecordFailure(kQuilletRegistryCommit, *failure);
        // One refused write fails the whole batch: CommitBatch then drops the others too, so the
        // file does not get part of a save.
        batch.refused = batch.open;
        return false;
    }
    if (batch.open) {
        // Asked before the write is queued; afterwards HasKey would find the write itself and
        // report a new key as existing.
        if (keyExisted != nullptr) *keyExisted = view.HasKey(write.keyPath);
        batch.writes.push_back(std::move(write));
        return true;
    }
    std::string path;
    LocateHive(&path);
    const std::vector<PendingWrite> writes{std::move(write)};
    if (Commit(path, *view.base, writes, keyExisted, failure)) return true;
    RecordFailure(kQuilletRegistryCommit, *failure);
    return false;
}

// The path found here is kept for the commit, so snapshot and commit use the same file. An
// unreadable snapshot leaves the batch open, and its writes are refused in ApplyWrite.
void BeginBatch() {
    batch = Batch{};
    batch.open = true;
    if (LocateHive(&batch.path)) {
        batch.base = HiveCurrentSnapshot(batch.path.c_str());
        if (!batch.base->readable()) RecordFailure(kQuilletRegistryRead, batch.base->failure);
    } else {
        batch.base = std::make_shared<HiveSnapshot>();
        RecordFailure(kQuilletRegistryRead, HiveFailureOf(kHiveNoPlace));
    }
}

bool CommitBatch() {
    if (!batch.open) return true;
    // The batch is taken out and closed before the file is touched, so it is over whether the
    // commit succeeds, fails or throws. The reset is needed because moving does not clear `open`
    // and `refused`.
    Batch done = std::move(batch);
    batch = Batch{};
    // Tested before the empty queue, since a batch whose only write was refused has nothing queued
    // and must still fail.
    if (done.refused) return false;
    HiveFailure failure;
    if (done.writes.empty() ||
        Commit(done.path, *done.base, done.writes, nullptr, &failure, done.unchangedTexts))
        return true;
    RecordFailure(kQuilletRegistryCommit, failure);
    return false;
}

void AbortBatch() noexcept { batch = Batch{}; }

void RefuseBatch() noexcept {
    batch = Batch{};
    batch.open = true;
    batch.refused = true;
}

void SkipNewValuesHolding(std::vector<std::string> texts) {
    if (batch.open) batch.unchangedTexts = std::move(texts);
}

void RecordFailure(QuilletRegistryStep step, const HiveFailure &failure) {
    Recorded &slot = recorded[step];
    slot.present = true;
    slot.failure = failure;
    if (!LocateHive(&slot.path)) slot.path.clear();
}

void RecordOutOfMemory(QuilletRegistryStep step) noexcept {
    Recorded &slot = recorded[step];
    slot.present = true;
    slot.failure = HiveFailureOf(step == kQuilletRegistryRead ? kHiveCannotRead : kHiveCannotWrite, ENOMEM);
    try {
        if (!LocateHive(&slot.path)) slot.path.clear();
    } catch (const std::bad_alloc &) {
        slot.path.clear();
    }
    // Reads count too: a read that ran out of memory also makes the open batch's commit return
    // false.
    batch.refused = batch.open;
}

// Copies the read's record rather than moving it, so each step's failure can be taken on its own.
void RefuseWrite() {
    if (recorded[kQuilletRegistryRead].present) recorded[kQuilletRegistryCommit] = recorded[kQuilletRegistryRead];
    batch.refused = batch.open;
}

bool TakeFailure(QuilletRegistryStep step, HiveFailure *failure, std::string *path) noexcept {
    Recorded &slot = recorded[step];
    if (!slot.present) return false;
    *failure = slot.failure;
    *path = std::move(slot.path);
    slot = Recorded{};
    return true;
}
