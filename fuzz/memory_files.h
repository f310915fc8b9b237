#pragma once
// The registry library's file layer kept in memory: folders, files and
// links in a tree that lives as long as the process (or until Reset), with
// descriptors of their own, numbered far above any the system hands out. A
// fuzz target runs the library's whole file level on it without a disk: no
// sync waits, nothing left in the temporary folder. The calls behave as the
// system's do for the owner of every entry (permissions are not checked);
// locks are always granted, as to a single process.
#include <string>

#include "platform/posix/system_calls.h"

namespace quillet::fuzz {

// The table of calls over the tree.
const posix::SystemCalls &MemoryFiles();

// Empties the tree (only "/" is left) and closes every descriptor; the
// memory is kept for the next tree.
void ResetMemoryFiles();

// Setting up and inspecting the tree; each path is absolute,
// and each returns false with errno set as the calls would.
bool MemoryMakeFolder(const std::string &path, mode_t mode);
bool MemoryMakeLink(const std::string &target, const std::string &path);
bool MemoryWriteFile(const std::string &path, const std::string &bytes);
// The bytes of the file at `path` (links followed).
bool MemoryReadFile(const std::string &path, std::string *bytes);
// What stands at `path` (links followed) and when it last changed: the same
// pair again means the same bytes; {-1, 0} when nothing is there.
struct MemoryVersion {
    long entry = -1;
    long changed = 0;
    bool operator==(const MemoryVersion &) const = default;
};
MemoryVersion MemoryVersionOf(const std::string &path);

}  // namespace quillet::fuzz
