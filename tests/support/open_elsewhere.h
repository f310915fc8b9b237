#pragma once
// Waiting for another process to reach a file (Linux): it has the file open
// once one of its descriptors in /proc leads to the file's inode. A test
// that must act while another process waits at a lock it holds waits for
// this instead of a fixed pause (the waiter polls, so it shows in no lock
// list).
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace quillet::testing {

// Whether a process other than this one holds `file` (its status) open.
inline bool OpenElsewhere(const struct stat &file) {
    namespace fs = std::filesystem;
    const fs::path self = fs::path("/proc") / std::to_string(getpid());
    std::error_code error;
    for (const fs::directory_entry &process : fs::directory_iterator("/proc", error)) {
        const std::string name = process.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos || process.path() == self) continue;
        std::error_code gone;  // a process may end while it is looked at
        for (const fs::directory_entry &fd : fs::directory_iterator(process.path() / "fd", gone)) {
            struct stat status {};
            if (stat(fd.path().c_str(), &status) == 0 && status.st_dev == file.st_dev &&
                status.st_ino == file.st_ino)
                return true;
        }
    }
    return false;
}

// Waits (at most `limit`) until another process has `path` open; false
// when none did in that time or there is no such file.
inline bool WaitUntilOpenElsewhere(const std::string &path,
                                   std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    struct stat file {};
    if (stat(path.c_str(), &file) != 0) return false;
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!OpenElsewhere(file)) {
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace quillet::testing
