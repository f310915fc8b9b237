// What the machine allows for the line and column jobs: the same output as
// quillet-edit's, written by a program that maps the file and copies each
// line with its markers through one reused buffer, with no plug-in, no
// host calls and no editor model. compare_tools.sh times it beside the
// others, so that a ratio can be read against what no host can beat.
//
// Usage: quillet_insert_floor line|column FILE
//   line:   "//" before every line
//   column: "/*" before byte 5 and "*/" after byte 8 of every line that
//           has 8 bytes or more (ASCII text, as the benchmark's)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr size_t kBufferSize = size_t{1} << 18;
char buffer[kBufferSize];
size_t used = 0;

bool Flush() {
    for (size_t done = 0; done < used;) {
        const ssize_t written = write(STDOUT_FILENO, buffer + done, used - done);
        if (written <= 0) return false;
        done += static_cast<size_t>(written);
    }
    used = 0;
    return true;
}

bool Put(const char *data, size_t size) {
    if (size > kBufferSize - used && !Flush()) return false;
    if (size > kBufferSize) {
        for (size_t done = 0; done < size;) {
            const ssize_t written = write(STDOUT_FILENO, data + done, size - done);
            if (written <= 0) return false;
            done += static_cast<size_t>(written);
        }
        return true;
    }
    std::memcpy(buffer + used, data, size);
    used += size;
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: quillet_insert_floor line|column FILE\n");
        return 2;
    }
    const std::string_view job = argv[1];
    const bool column = job == "column";
    if (!column && job != "line") {
        std::fprintf(stderr, "quillet_insert_floor: unknown job %s\n", argv[1]);
        return 2;
    }
    const int fd = open(argv[2], O_RDONLY);
    struct stat status;
    if (fd < 0 || fstat(fd, &status) != 0) {
        std::perror(argv[2]);
        return 2;
    }
    const auto size = static_cast<size_t>(status.st_size);
    const char *text = "";
    if (size > 0) {
        void *mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (mapped == MAP_FAILED) {
            std::perror(argv[2]);
            return 2;
        }
        text = static_cast<const char *>(mapped);
    }
    const char *at = text;
    const char *const end = text + size;
    bool ok = true;
    while (ok && at < end) {
        const auto *feed = static_cast<const char *>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
        const char *const next = feed == nullptr ? end : feed + 1;
        const auto length = static_cast<size_t>(next - at);
        const size_t content = length - (feed == nullptr ? 0 : 1);
        if (!column) {
            ok = Put("//", 2) && Put(at, length);
        } else if (content >= 8) {
            ok = Put(at, 4) && Put("/*", 2) && Put(at + 4, 4) && Put("*/", 2) && Put(at + 8, length - 8);
        } else {
            ok = Put(at, length);
        }
        at = next;
    }
    if (!ok || !Flush()) {
        std::perror("quillet_insert_floor: write");
        return 1;
    }
    return 0;
}
