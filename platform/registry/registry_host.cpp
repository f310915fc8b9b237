/*
 * Gives the host a C interface over the batch and failure records kept in registry_state. A run
 * begins a batch, may name texts to leave out, then commits or aborts, and can afterwards take
 * each step's failure. When memory runs out while a batch begins or commits, the batch is settled
 * first and the failure recorded after.
 */
#include "platform/registry/registry_host.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/registry/registry_state.h"

namespace {

// Cuts text that does not fit and ends it with a NUL either way: with capacity 4096, a path of
// 4096 bytes keeps its first 4095. The capacity must be at least 1, since 0 would wrap in the
// subtraction.
void CopyText(char *to, size_t capacity, const std::string &text) {
    const size_t length = text.size() < capacity ? text.size() : capacity - 1;
    std::memcpy(to, text.data(), length);
    to[length] = '\0';
}

}  // namespace

// Memory that ran out is recorded as a failure of the step, as a file that
// could not be read or written would be: no exception leaves the library.
void QuilletRegistryBeginBatch(void) noexcept {
    try {
        BeginBatch();
    } catch (const std::bad_alloc &) {
        // The half-begun batch is replaced by a refused one, so the plug-in's writes fail rather
        // than being committed one by one outside a batch.
        RefuseBatch();
        RecordOutOfMemory(kQuilletRegistryRead);
    }
}

int QuilletRegistryCommitBatch(void) noexcept {
    try {
        return CommitBatch() ? 1 : 0;
    } catch (const std::bad_alloc &) {
        AbortBatch();
        RecordOutOfMemory(kQuilletRegistryCommit);
        return 0;
    }
}

void QuilletRegistryAbortBatch(void) noexcept { AbortBatch(); }

void QuilletRegistrySkipNewValuesHolding(const char *const *texts, size_t count) noexcept {
    try {
        std::vector<std::string> kept;
        for (size_t i = 0; texts != nullptr && i < count; ++i)
            if (texts[i] != nullptr) kept.emplace_back(texts[i]);
        SkipNewValuesHolding(std::move(kept));
    } catch (const std::bad_alloc &) {
        // This marks an open batch refused, so its commit returns 0 instead of writing texts that
        // were to be left out.
        RecordOutOfMemory(kQuilletRegistryCommit);
    }
}

int QuilletRegistryTakeFailure(int step, QuilletRegistryFailure *failure) noexcept {
    if (failure == nullptr || (step != kQuilletRegistryRead && step != kQuilletRegistryCommit &&
                               step != kQuilletRegistryNotice))
        return 0;
    HiveFailure taken;
    std::string path;
    if (!TakeFailure(static_cast<QuilletRegistryStep>(step), &taken, &path)) return 0;
    failure->reason = taken.reason;
    failure->error = taken.error;
    CopyText(failure->path, sizeof failure->path, path);
    HiveDescribeFailure(taken, failure->text, sizeof failure->text);
    return 1;
}

int QuilletRegistryLocation(char *path, size_t capacity) noexcept {
    try {
        std::string located;
        if (path == nullptr || capacity == 0 || !LocateHive(&located) || located.size() >= capacity)
            return 0;
        CopyText(path, capacity, located);
        return 1;
    } catch (const std::bad_alloc &) {
        return 0;
    }
}
