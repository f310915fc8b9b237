#pragma once
// The inode flags chattr sets that a new file can take on, carried from a
// file to the one that replaces it. The immutable and append-only flags are
// not among them: a file that has them cannot be replaced at all.
#include <linux/fs.h>

#include "platform/posix/system_calls.h"

namespace quillet::posix {

struct InodeFlag {
    int flag;
    char letter;  // as chattr names it
};

constexpr InodeFlag kKeptInodeFlags[] = {
    {FS_SYNC_FL, 'S'},   {FS_NODUMP_FL, 'd'}, {FS_NOATIME_FL, 'A'}, {FS_COMPR_FL, 'c'},
    {FS_NOCOMP_FL, 'm'}, {FS_NOCOW_FL, 'C'},  {FS_PROJINHERIT_FL, 'P'},
};
constexpr int kInodeFlagCount = static_cast<int>(sizeof kKeptInodeFlags / sizeof kKeptInodeFlags[0]);

// Gives `to` the kept flags of `from`; `lost` gets the letters of those that
// did not take (empty when all did, or when the file system has no flags).
inline void KeepInodeFlags(int from, int to, char (&lost)[kInodeFlagCount + 1]) {
    lost[0] = '\0';
    int old = 0;
    int now = 0;
    const auto ioctl = Calls().ioctl;
    if (ioctl(from, FS_IOC_GETFLAGS, &old) != 0 || ioctl(to, FS_IOC_GETFLAGS, &now) != 0) return;
    int kept = 0;
    for (const InodeFlag &each : kKeptInodeFlags) kept |= each.flag;
    int wanted = (now & ~kept) | (old & kept);
    if (wanted != now) ioctl(to, FS_IOC_SETFLAGS, &wanted);
    if (ioctl(to, FS_IOC_GETFLAGS, &now) != 0) now = 0;
    int count = 0;
    for (const InodeFlag &each : kKeptInodeFlags)
        if ((old & each.flag) != 0 && (now & each.flag) == 0) lost[count++] = each.letter;
    lost[count] = '\0';
}

}  // namespace quillet::posix
