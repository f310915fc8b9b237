#pragma once
// A file layer that fails chosen calls: the nth call of a kind gives -1 (or
// a null stream or pointer, or a short write) with a chosen errno; every other call is
// the real one; actions can be planted between calls. Used by the file-layer tests and the save-path fuzz target.
#include <cstddef>
#include <functional>
#include <vector>

namespace quillet::testing {

// fcntl is Fcntl, or SetLease and GetLease by its command; StreamWrite and
// StreamClose are the write and close calls of the stream WriteStream gives.
enum class FileCall {
    OpenAt, Fstat, FstatAt, Flock, Read, Fchown, Fchmod, ListXattr, GetXattr, SetXattr,
    RemoveXattr, Fsync, LinkAt, RenameAt, UnlinkAt, WriteStream, StreamWrite, SetLease, GetLease,
    Fcntl, FaccessAt, RealPath, Dup, Close, StreamClose, OpenDir, ReadDir, Random, Ioctl, Count
};

struct Fault {
    FileCall call;
    int nth;  // 0: the first call of that kind
    int error;
};

// Puts the faulty layer in place with these faults and zeroed counts.
void InjectFaults(const std::vector<Fault> &faults);
// Runs `action` just before the nth call of a kind (after InjectFaults),
// as another program would between two of our calls.
void PlantBefore(FileCall call, int nth, std::function<void()> action);
// The real layer again, nothing planted.
void ClearFaults();
int CallsMade(FileCall call);

}  // namespace quillet::testing
