// The reader and the line index: any bytes, read as a regular file or as
// a stream, in reads cut short at any size and interrupted at will, under a
// limit that may be below the size. The first two bytes choose the read
// size, the interruptions, the kind and the limit; the rest is the file.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "editor/app/command_error.h"
#include "editor/app/io/bounded_read.h"
#include "platform/posix/system_calls.h"
#include "editor/model/line_index.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace quillet::app;
using quillet::editor::LineEnding;

size_t readCap = 1;
unsigned interruptEvery = 0;
unsigned readsMade = 0;
size_t bytesRead = 0;

ssize_t ShortRead(int fd, void *data, size_t size) {
    ++readsMade;
    if (interruptEvery != 0 && readsMade % interruptEvery == 0) {
        errno = EINTR;
        return -1;
    }
    const ssize_t got = read(fd, data, std::min(size, readCap));
    if (got > 0) bytesRead += static_cast<size_t>(got);
    return got;
}

void CheckLines(const char *text, size_t size) {
    quillet::editor::LineIndex index;
    FUZZ_REQUIRE(index.Reset({text, size}));
    const auto count = static_cast<size_t>(index.LineCount());
    const quillet::editor::TextScan scan = quillet::editor::ScanText(text, size);
    FUZZ_REQUIRE(count == scan.lineFeeds + 1);
    bool plain = true;
    for (size_t i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        plain = plain && (byte == '\n' || (byte >= 0x20 && byte <= 0x7E));
    }
    FUZZ_REQUIRE(scan.plain == plain);
    FUZZ_REQUIRE(index.Plain() == plain);
    std::string joined;
    size_t crlf = 0;
    for (size_t i = 0; i < count; ++i) {
        const quillet::editor::LineIndex::IndexedLine line = index.At(static_cast<int>(i));
        const std::string_view content = line.text;
        FUZZ_REQUIRE(content.find('\n') == std::string_view::npos);
        FUZZ_REQUIRE((line.ending == LineEnding::None) == (i + 1 == count));
        if (line.ending == LineEnding::CrLf) ++crlf;
        // A CR before LF is part of the ending, never of the line.
        if (line.ending == LineEnding::Lf) FUZZ_REQUIRE(content.empty() || content.back() != '\r');
        // A view of the loaded bytes, where the line starts.
        FUZZ_REQUIRE(index.StartOf(static_cast<int>(i)) == joined.size());
        FUZZ_REQUIRE(content.data() == text + joined.size());
        joined.append(content);
        joined.append(quillet::editor::EndingBytes(line.ending));
    }
    FUZZ_REQUIRE(joined.size() == size && std::memcmp(joined.data(), text, size) == 0);
    FUZZ_REQUIRE((index.DominantEnding() == LineEnding::CrLf) == (crlf * 2 > count - 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    readCap = 1 + (data[0] & 0x3F) * 97;
    interruptEvery = (data[0] >> 6) * 3;
    const bool asStream = (data[1] & 1) != 0;
    const size_t bytes = size - 2;
    // Below, at or above the size; or the real limit.
    const unsigned choice = (data[1] >> 1) % 4;
    size_t limit = kMaxTextBytes;
    if (choice == 0) limit = bytes == 0 ? 0 : bytes - 1;
    if (choice == 1) limit = bytes;
    if (choice == 2) limit = bytes + 1;

    const int fd = memfd_create("file_read_fuzz", MFD_CLOEXEC);
    FUZZ_REQUIRE(fd >= 0);
    FUZZ_REQUIRE(write(fd, data + 2, bytes) == static_cast<ssize_t>(bytes));
    lseek(fd, 0, SEEK_SET);
    struct stat status {};
    fstat(fd, &status);
    if (asStream) status.st_mode = S_IFIFO | 0600;

    quillet::posix::SystemCalls ops = quillet::posix::RealSystemCalls();
    ops.read = ShortRead;
    quillet::posix::UseSystemCalls(&ops);
    readsMade = 0;
    bytesRead = 0;
    try {
        const auto buffer = ReadAllBytes(fd, status, "input", limit);
        FUZZ_REQUIRE(bytes <= limit);
        FUZZ_REQUIRE(buffer.size() == bytes);
        FUZZ_REQUIRE(bytes == 0 || std::memcmp(buffer.data(), data + 2, bytes) == 0);
        FUZZ_REQUIRE(buffer.data()[bytes] == '\0');
        CheckLines(buffer.data(), buffer.size());
    } catch (const CommandError &error) {
        FUZZ_REQUIRE(bytes > limit);
        FUZZ_REQUIRE(std::strstr(error.what(), "is too large") != nullptr);
        // Refused while reading: never more than one byte past the limit,
        // and a regular file not at all.
        FUZZ_REQUIRE(bytesRead <= limit + 1);
        if (!asStream) FUZZ_REQUIRE(bytesRead == 0);
    }
    quillet::posix::UseSystemCalls(nullptr);
    close(fd);
    return 0;
}
