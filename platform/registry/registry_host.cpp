#include "platform/registry/registry_host.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/registry/registry_state.h"

namespace {

void CopyText(char *to, size_t capacity, const std::string &text) {
    const size_t length = text.size() < capacity ? text.size() : capacity - 1;
    std::memcpy(to, text.data(), length);
    to[length] = '\0';
}

}  // namespace

void QuilletRegistryBeginBatch(void) { BeginBatch(); }

int QuilletRegistryCommitBatch(void) { return CommitBatch() ? 1 : 0; }

void QuilletRegistryAbortBatch(void) { AbortBatch(); }

void QuilletRegistrySkipNewValuesHolding(const char *const *texts, size_t count) {
    std::vector<std::string> kept;
    for (size_t i = 0; texts != nullptr && i < count; ++i)
        if (texts[i] != nullptr) kept.emplace_back(texts[i]);
    SkipNewValuesHolding(std::move(kept));
}

int QuilletRegistryTakeFailure(int step, QuilletRegistryFailure *failure) {
    if (failure == nullptr || (step != kRegistryRead && step != kRegistryCommit && step != kRegistryNotice)) return 0;
    HiveFailure taken;
    std::string path;
    if (!TakeFailure(static_cast<RegistryStep>(step), &taken, &path)) return 0;
    failure->reason = taken.reason;
    failure->error = taken.error;
    CopyText(failure->path, sizeof failure->path, path);
    HiveDescribeFailure(taken, failure->text, sizeof failure->text);
    return 1;
}

int QuilletRegistryLocation(char *path, size_t capacity) {
    std::string located;
    if (path == nullptr || capacity == 0 || !LocateHive(&located) || located.size() >= capacity)
        return 0;
    CopyText(path, capacity, located);
    return 1;
}
