#include "editor/app/io/in_place.h"

#include <chrono>
#include <thread>

#include "editor/app/io/bounded_read.h"
#include "editor/app/io/opened_file.h"

namespace quillet::app {
namespace {

// Opens and locks `path` and replaces it with what `replace` makes of it;
// a version changed meanwhile is opened and edited again, until the lock's
// time limit.
Replacement EditEachVersion(const std::string &path,
                            const std::function<Replacement(const OpenedFile &)> &replace) {
    const LockWait wait;
    const IgnoringLeaseBreaks leaseBreaks;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        OpenedFile file = OpenRegularFile(path, Locking::Exclusive, wait);
        RemoveStaleTemporaries(file.folder.get(), file.name);
        try {
            // A program that has the file open to write may write on after
            // it was read: its turn first.
            if (TakeReadLease(file) == Lease::OthersWriting) {
                throw VersionChanged(path + " is being written by another program");
            }
            return replace(file);
        } catch (const VersionChanged &) {
            if (std::chrono::steady_clock::now() >= wait.deadline) throw;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

}  // namespace

Replacement EditInPlace(
    const std::string &path,
    const std::function<ContentWriter(const OpenedFile &, editor::ByteBuffer)> &edit) {
    return EditEachVersion(path, [&](const OpenedFile &file) {
        const ContentWriter write = edit(file, ReadAllBytes(file.file.get(), file.status, path));
        return ReplaceContent(file, write);
    });
}

Replacement EditInPlaceStreamed(const std::string &path,
                                const std::function<bool(const OpenedFile &file, std::FILE *out)> &edit) {
    return EditEachVersion(path, [&](const OpenedFile &file) {
        return ReplaceContent(file, [&](std::FILE *out) { return edit(file, out); });
    });
}

}  // namespace quillet::app
