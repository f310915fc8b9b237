#pragma once
// The file a commit replaces and the folder it is in. A hive path that is a
// symbolic link is kept: the file it leads to is replaced. In a folder others
// can write, a link is followed only when it is the user's or the folder
// owner's, and every later step goes through the folder opened once, by
// names without links, so that no name there is trusted twice. Links of
// different owners on the way are refused.
#include <sys/stat.h>

#include <string>

#include "platform/registry/hive_failure.h"

struct HivePlace {
    std::string folder;  // of the file replaced
    std::string name;    // its last part
    int folderFd = -1;
    struct stat folderStatus {};
    bool shared = false;  // others than its owner can write the folder
    // Through links: their owner, whom the file replaced must also belong
    // to (links that lead to another's file are not written through).
    bool throughLinks = false;
    uid_t linkOwner = 0;
};

// Follows `path`'s links, makes the missing folders above the file (mode
// 0700; made by the superuser, they are given to the owner of the folder
// they are made in) and opens its folder.
bool HiveOpenPlace(const char *path, HivePlace *place, HiveFailure *failure);
void HiveClosePlace(HivePlace *place);
