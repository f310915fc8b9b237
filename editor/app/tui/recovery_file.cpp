/*
 * Saves the model's text under the first unused name in a numbered series beside the file, and
 * later finds what was left there. Both directions build names with RecoveryName and stop at the
 * same limit, so the search covers each name the writer can choose. A name is claimed by creating
 * it exclusively, not by looking first, and a file that could not be written whole is removed
 * again.
 */
#include "editor/app/tui/recovery_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "editor/app/io/file_sink.h"

namespace quillet::app::tui {
namespace {

constexpr int kMostRecoveryFiles = 1000;

// lstat, not stat, so a link that leads nowhere still counts, just as it blocks the exclusive open
// when writing.
bool Exists(const std::string &name) {
    struct stat status {};
    return lstat(name.c_str(), &status) == 0;
}

// Writes and closes `fd`; false with errno set when any of it failed.
bool WriteAndClose(int fd, mode_t mode, const editor::EditorModel &model) {
    std::FILE *out = fdopen(fd, "wb");
    if (out == nullptr) {
        // close may change errno, and the caller reports the reason fdopen failed.
        const int error = errno;
        close(fd);
        errno = error;
        return false;
    }
    // The order matters: stdio's buffer has to reach the descriptor before fsync can push it to
    // disk. The mode comes last, so the file stays private to its owner until its text is
    // complete.
    bool written = WriteModelText(model, out) && std::fflush(out) == 0 && fsync(fd) == 0 &&
                   fchmod(fd, mode) == 0;
    const int error = errno;
    // fclose frees the stream in any case. Its own error counts only if all before it went well;
    // otherwise the earlier errno is put back.
    if (std::fclose(out) != 0 && written) return false;
    errno = error;
    return written;
}

}  // namespace

std::string RecoveryName(const std::string &path, int number) {
    std::string name = path;
    name += ".save";
    if (number > 0) {
        name += '.';
        name += std::to_string(number);
    }
    return name;
}

std::optional<std::string> WriteRecoveryFile(const std::string &path, mode_t mode,
                                             const editor::EditorModel &model,
                                             std::string &error) noexcept {
    try {
        for (int number = 0; number < kMostRecoveryFiles; ++number) {
            const std::string name = RecoveryName(path, number);
            const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                S_IRUSR | S_IWUSR);
            // Only a taken name leads on to the next number; any other failure, such as a folder
            // without write permission, ends the attempt.
            if (fd < 0 && errno == EEXIST) continue;
            if (fd < 0) {
                error = "cannot make " + name + ": " + std::strerror(errno);
                return std::nullopt;
            }
            if (!WriteAndClose(fd, mode, model)) {
                error = "cannot write " + name + ": " + std::strerror(errno);
                unlink(name.c_str());
                return std::nullopt;
            }
            return name;
        }
        error = "no free name for a recovery file beside " + path;
    } catch (const std::exception &failure) {
        error = failure.what();
    }
    return std::nullopt;
}

std::optional<LeftRecovery> FindRecoveryFiles(const std::string &path) {
    std::optional<LeftRecovery> found;
    for (int number = 0; number < kMostRecoveryFiles; ++number) {
        const std::string name = RecoveryName(path, number);
        // Gaps do not end the search: with only NAME.save.1 and NAME.save.3 left, the result is
        // NAME.save.1 and a count of 2.
        if (!Exists(name)) continue;
        if (!found) found = LeftRecovery{name, 0};
        ++found->count;
    }
    return found;
}

}  // namespace quillet::app::tui
