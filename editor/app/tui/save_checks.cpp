/*
 * Small questions about a path and the keyboard, answered afresh from the file system and curses
 * at each call with nothing kept between calls. NameNowElsewhere compares the link text remembered
 * by the caller with what LinkTarget reads now.
 */
#include "editor/app/tui/save_checks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>

#include "editor/app/tui/curses.h"

namespace quillet::app::tui {

std::string BaseName(const std::string &path) {
    return std::filesystem::path(path).filename();
}

std::string LinkTarget(const std::string &path) {
    char target[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), target, sizeof target);
    // readlink adds no terminating zero, so the length it gives bounds the string; a failure gives
    // -1 and so an empty string.
    return length > 0 ? std::string(target, static_cast<size_t>(length)) : std::string();
}

std::optional<std::string> NameNowElsewhere(const std::string &path, const std::string &linkTarget) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return std::nullopt;
    // An ordinary file counts as an empty target, so a link replaced by a file, or a file by a
    // link, shows up as a difference.
    const std::string now = S_ISLNK(status.st_mode) ? LinkTarget(path) : std::string();
    if (now == linkTarget) return std::nullopt;
    if (now.empty()) return BaseName(path) + " is no longer a link to " + linkTarget;
    return BaseName(path) + " is now a link to " + now;
}

std::string NewFileNote(const std::string &path) {
    const std::string parent = std::filesystem::path(path).parent_path();
    const std::string folder = parent.empty() ? "." : parent;
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0 && errno == ENOENT) {
        return "new file, but its folder does not exist: save it elsewhere";
    }
    return "new file: it is written when saved";
}

bool EscapeTypedMeanwhile() {
    bool escape = false;
    // Reads return ERR at once when no key waits, which ends the loop; the -1 afterwards makes
    // reads wait again.
    timeout(0);
    for (wint_t character = 0; get_wch(&character) != ERR;) {
        if (character == 27) escape = true;
    }
    timeout(-1);
    return escape;
}

}  // namespace quillet::app::tui
