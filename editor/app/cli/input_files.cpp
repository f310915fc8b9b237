#include "editor/app/cli/input_files.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "editor/app/cli/text_scan.h"
#include "editor/app/command_error.h"
#include "platform/posix/system_calls.h"
#include "editor/app/io/file_replacement.h"
#include "editor/app/io/opened_file.h"

namespace quillet::app {
namespace {

constexpr size_t kCopyChunk = size_t{1} << 18;
// Counting in parallel: the bytes are cut into blocks that the threads take
// in turn, so that a thread that starts late, or waits for a CPU, counts
// fewer. A thread for each kCountStretch bytes up to kCountThreads, and
// beyond that one for each kCountStretchMany bytes, up to the CPUs this
// process may run on.
constexpr uint64_t kCountBlock = uint64_t{1} << 20;
constexpr uint64_t kCountStretch = uint64_t{4} << 20;
constexpr uint64_t kCountStretchMany = uint64_t{24} << 20;
constexpr size_t kCountThreads = 8;
// Each counting thread reads through a chunk of this size, kept with its
// stack in one mapping for all of them.
constexpr size_t kCountChunk = size_t{1} << 16;
constexpr size_t kCountStack = size_t{64} << 10;

[[noreturn]] void FailRead(const std::string &name, int error) {
    throw CommandError("cannot read " + name + ": " + std::strerror(error));
}

[[noreturn]] void FailChanged(const std::string &name) {
    throw VersionChanged(name + " changed while it was read");
}

std::string TemporaryFolder() {
    const char *folder = std::getenv("TMPDIR");
    return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

// An unnamed file in $TMPDIR, gone once closed.
posix::UniqueFd UnnamedTemporary(const std::string &name) {
    const std::string folder = TemporaryFolder();
    posix::UniqueFd fd(open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (fd.valid()) return fd;
    std::string path = folder + "/quillet-edit-XXXXXX";
    fd = posix::UniqueFd(mkostemp(path.data(), O_CLOEXEC));
    if (!fd.valid()) {
        throw CommandError("cannot keep " + name + " in a temporary file in " + folder + ": " +
                           std::strerror(errno));
    }
    unlink(path.c_str());
    return fd;
}

void WriteAll(int fd, const char *data, size_t size, const std::string &name) {
    while (size > 0) {
        const ssize_t wrote = write(fd, data, size);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            throw CommandError("cannot keep " + name + " in a temporary file in " +
                               TemporaryFolder() + ": " + std::strerror(wrote < 0 ? errno : EIO));
        }
        data += wrote;
        size -= static_cast<size_t>(wrote);
    }
}

// Copies what `from` gives to its end into an unnamed temporary file. An
// endless line is refused once it is longer than any line can be.
posix::UniqueFd KeepCopy(int from, const std::string &name) {
    posix::UniqueFd copy = UnnamedTemporary(name);
    const auto chunk = std::make_unique_for_overwrite<char[]>(kCopyChunk);
    streaming::LineBreaks breaks;
    for (;;) {
        const ssize_t got = posix::Calls().read(from, chunk.get(), kCopyChunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) FailRead(name, errno);
        if (got == 0) return copy;
        const auto size = static_cast<size_t>(got);
        streaming::Follow(breaks, streaming::CountLineBreaks(chunk.get(), size, UINT64_MAX),
                          UINT64_MAX);
        const uint64_t lineBytes = breaks.count == 0 ? breaks.beforeFirst : breaks.afterLast;
        if (lineBytes > kMostLineBytesRead) RefuseLongLine(name, breaks.count);
        WriteAll(copy.get(), chunk.get(), size, name);
    }
}

// One stretch of a file counted on its own.
struct CountedStretch {
    uint64_t from = 0;
    uint64_t to = 0;
    streaming::LineBreaks breaks;
    int error = 0;        // errno of a failed read
    bool ended = false;   // the file ended before `to`: it was cut meanwhile
};

// Counts `stretch` reading through `chunk` (kCountChunk bytes).
void CountStretch(int fd, uint64_t limit, char *chunk, CountedStretch &stretch) noexcept {
    for (uint64_t at = stretch.from; at < stretch.to;) {
        const auto size = static_cast<size_t>(std::min<uint64_t>(kCountChunk, stretch.to - at));
        const ssize_t got = pread(fd, chunk, size, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            stretch.error = errno;
            return;
        }
        if (got == 0) {
            stretch.ended = true;
            return;
        }
        streaming::Follow(stretch.breaks,
                          streaming::CountLineBreaks(chunk, static_cast<size_t>(got), limit),
                          limit);
        at += static_cast<uint64_t>(got);
    }
}

// The blocks of one parallel count and which is the next to be taken.
struct CountedBlocks {
    int fd = -1;
    uint64_t limit = 0;
    std::vector<CountedStretch> blocks;
    std::atomic<size_t> next{0};
};

// Counts blocks through `chunk` (kCountChunk bytes) until none is left.
void CountBlocks(CountedBlocks &work, char *chunk) noexcept {
    for (;;) {
        const size_t block = work.next.fetch_add(1, std::memory_order_relaxed);
        if (block >= work.blocks.size()) return;
        CountStretch(work.fd, work.limit, chunk, work.blocks[block]);
    }
}

// What a counting thread is given: the blocks, and its chunk.
struct CountingThread {
    CountedBlocks *work = nullptr;
    char *chunk = nullptr;
    pthread_t thread{};
};

void *RunCountingThread(void *given) {
    const auto &self = *static_cast<const CountingThread *>(given);
    CountBlocks(*self.work, self.chunk);
    return nullptr;
}

// How many threads count `size` bytes, the calling one among them.
size_t CountingThreads(uint64_t size) {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    const int usable = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
    const uint64_t wanted =
        std::max(std::min<uint64_t>(size / kCountStretch, kCountThreads), size / kCountStretchMany);
    return static_cast<size_t>(
        std::clamp<uint64_t>(wanted, 1, static_cast<uint64_t>(std::max(usable, 1))));
}

// The stacks and chunks of the counting threads besides the calling one, in
// one mapping: each slot a guard page, the thread's stack, then its chunk.
// Threads started with stacks of their own and nothing to free take no
// stack cache and no memory arena, which cost more here than the counting.
class CountingSlots {
public:
    explicit CountingSlots(size_t count)
        : guard_(static_cast<size_t>(sysconf(_SC_PAGESIZE))),
          slot_((guard_ + kCountStack + kCountChunk + guard_ - 1) / guard_ * guard_),
          size_(count * slot_) {
        if (size_ == 0) return;
        void *mapped = mmap(nullptr, size_, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (mapped == MAP_FAILED) return;
        at_ = static_cast<char *>(mapped);
        for (size_t i = 0; i < count; ++i) mprotect(at_ + i * slot_, guard_, PROT_NONE);
    }
    ~CountingSlots() {
        if (at_ != nullptr) munmap(at_, size_);
    }
    CountingSlots(const CountingSlots &) = delete;
    CountingSlots &operator=(const CountingSlots &) = delete;

    bool mapped() const { return at_ != nullptr; }
    char *Stack(size_t i) const { return at_ + i * slot_ + guard_; }
    char *Chunk(size_t i) const { return Stack(i) + kCountStack; }

private:
    size_t guard_;
    size_t slot_;
    size_t size_;
    char *at_ = nullptr;
};

// The line breaks of [from, to) of `fd`, counted by threads that take its
// blocks in turn, the calling one through `chunk` (kCountChunk bytes); every
// thread is joined before it returns or throws. The other threads block
// every signal, so that none is handled on their small stacks.
streaming::LineBreaks CountInParallel(int fd, uint64_t from, uint64_t to, uint64_t limit,
                                      char *chunk, const std::string &name) {
    CountedBlocks work;
    work.fd = fd;
    work.limit = limit;
    work.blocks.resize(static_cast<size_t>((to - from + kCountBlock - 1) / kCountBlock));
    for (size_t i = 0; i < work.blocks.size(); ++i) {
        work.blocks[i].from = from + i * kCountBlock;
        work.blocks[i].to = std::min(to, work.blocks[i].from + kCountBlock);
    }
    const size_t others = std::min(CountingThreads(to - from), work.blocks.size()) - 1;
    const CountingSlots slots(others);
    std::vector<CountingThread> threads(slots.mapped() ? others : 0);
    size_t started = 0;
    if (!threads.empty()) {
        sigset_t all;
        sigset_t kept;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &kept);
        for (; started < threads.size(); ++started) {
            CountingThread &thread = threads[started];
            thread.work = &work;
            thread.chunk = slots.Chunk(started);
            pthread_attr_t attributes;
            if (pthread_attr_init(&attributes) != 0) break;
            const bool created =
                pthread_attr_setstack(&attributes, slots.Stack(started), kCountStack) == 0 &&
                pthread_create(&thread.thread, &attributes, RunCountingThread, &thread) == 0;
            pthread_attr_destroy(&attributes);
            // Fewer threads to be had: the rest is counted by those there are.
            if (!created) break;
        }
        pthread_sigmask(SIG_SETMASK, &kept, nullptr);
    }
    CountBlocks(work, chunk);
    for (size_t i = 0; i < started; ++i) pthread_join(threads[i].thread, nullptr);
    streaming::LineBreaks breaks;
    for (const CountedStretch &block : work.blocks) {
        if (block.error != 0) FailRead(name, block.error);
        if (block.ended) FailChanged(name);
        streaming::Follow(breaks, block.breaks, limit);
    }
    return breaks;
}

}  // namespace

void InputFiles::AddPath(const std::string &path) {
    const bool standardInput = path == "-";
    Piece piece;
    piece.name = standardInput ? "standard input" : path;
    posix::UniqueFd opened;
    if (!standardInput) {
        opened = posix::UniqueFd(
            posix::Calls().openat(AT_FDCWD, path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC, 0));
        if (!opened.valid()) FailRead(piece.name, errno);
    }
    const int fd = standardInput ? STDIN_FILENO : opened.get();
    struct stat status {};
    if (posix::Calls().fstat(fd, &status) != 0) FailRead(piece.name, errno);
    if (S_ISDIR(status.st_mode)) FailRead(piece.name, EISDIR);
    // Standard input is read from where it stands, once: a copy is kept.
    if (S_ISREG(status.st_mode) && !standardInput) {
        piece.owned = std::move(opened);
    } else {
        piece.owned = KeepCopy(fd, piece.name);
        piece.kept = true;
    }
    piece.fd = piece.owned.get();
    piece.status = status;
    pieces_.push_back(std::move(piece));
}

void InputFiles::AddOpened(int fd, const struct stat &status, const std::string &name) {
    Piece piece;
    piece.fd = fd;
    piece.name = name;
    piece.status = status;
    pieces_.push_back(std::move(piece));
}

void InputFiles::Rewind() {
    measured_ = measured_ || piece_ >= pieces_.size();
    piece_ = 0;
    offset_ = 0;
    anyOut_ = false;
    lastOut_ = '\0';
}

void InputFiles::CheckUnchanged(const Piece &piece) const {
    if (piece.kept) return;
    struct stat now {};
    if (posix::Calls().fstat(piece.fd, &now) != 0) FailRead(piece.name, errno);
    if (!Untouched(piece.status, now)) FailChanged(piece.name);
}

size_t InputFiles::ReadPiece(Piece &piece, char *into, size_t size) {
    if (measured_) size = static_cast<size_t>(std::min<uint64_t>(size, piece.length - offset_));
    if (size == 0) return 0;
    for (;;) {
        const ssize_t got = pread(piece.fd, into, size, static_cast<off_t>(offset_));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) FailRead(piece.name, errno);
        if (got == 0 && measured_) FailChanged(piece.name);
        offset_ += static_cast<uint64_t>(got);
        return static_cast<size_t>(got);
    }
}

size_t InputFiles::Read(char *into, size_t size) {
    while (size > 0 && piece_ < pieces_.size()) {
        Piece &piece = pieces_[piece_];
        // sed's join: a line break before the bytes of a file that follows
        // one whose last line has none.
        if (offset_ == 0 && anyOut_ && lastOut_ != '\n') {
            char first = '\0';
            if (ReadPiece(piece, &first, 1) == 1) {
                into[0] = '\n';
                lastOut_ = '\n';
                if (size == 1) {
                    offset_ = 0;  // the byte is read again after the break
                    return 1;
                }
                into[1] = first;
                lastOut_ = first;
                return 2;
            }
        } else if (const size_t got = ReadPiece(piece, into, size); got > 0) {
            anyOut_ = true;
            lastOut_ = into[got - 1];
            return got;
        }
        if (measured_) {
            CheckUnchanged(piece);
        } else {
            piece.length = offset_;
        }
        ++piece_;
        offset_ = 0;
    }
    return 0;
}

streaming::LineBreaks InputFiles::CountPiece(const Piece &piece, uint64_t limit) {
    struct stat now {};
    if (posix::Calls().fstat(piece.fd, &now) != 0) FailRead(piece.name, errno);
    streaming::LineBreaks breaks;
    // The size the file gives, in parallel; then whatever follows in order,
    // to its end (a file that grew, or one whose size says nothing).
    const auto chunk = std::make_unique_for_overwrite<char[]>(kCountChunk);
    if (const auto size = static_cast<uint64_t>(now.st_size); size > offset_) {
        breaks = CountInParallel(piece.fd, offset_, size, limit, chunk.get(), piece.name);
        offset_ = size;
    }
    CountedStretch tail;
    tail.from = offset_;
    tail.to = UINT64_MAX;  // its end is where reading ends
    CountStretch(piece.fd, limit, chunk.get(), tail);
    if (tail.error != 0) FailRead(piece.name, tail.error);
    streaming::Follow(breaks, tail.breaks, limit);
    offset_ += tail.breaks.bytes;
    return breaks;
}

bool InputFiles::CountRest(streaming::LineBreaks &rest, uint64_t limit) {
    if (measured_) return false;
    rest = {};
    for (; piece_ < pieces_.size(); ++piece_, offset_ = 0) {
        Piece &piece = pieces_[piece_];
        const bool fromStart = offset_ == 0;
        const streaming::LineBreaks bytes = CountPiece(piece, limit);
        piece.length = offset_;
        if (bytes.bytes == 0) continue;
        // sed's join, as Read makes it.
        if (fromStart && anyOut_ && lastOut_ != '\n') {
            streaming::Follow(rest, streaming::CountLineBreaks("\n", 1, limit), limit);
        }
        streaming::Follow(rest, bytes, limit);
        anyOut_ = true;
        lastOut_ = bytes.lastByte;
    }
    return true;
}

bool InputFiles::CopyPiece(Piece &piece, int fd) {
    auto offset = static_cast<off_t>(offset_);
    bool direct = true;  // the kernel copies, until it cannot between these files
    while (static_cast<uint64_t>(offset) < piece.length) {
        const auto left = static_cast<size_t>(
            std::min<uint64_t>(piece.length - static_cast<uint64_t>(offset), size_t{1} << 30));
        ssize_t copied = -1;
        if (direct) {
            copied = copy_file_range(piece.fd, &offset, fd, nullptr, left, 0);
            if (copied < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS ||
                               errno == EOPNOTSUPP || errno == EBADF)) {
                direct = false;
                continue;
            }
        } else {
            copied = sendfile(fd, piece.fd, &offset, left);
            if (copied < 0 && (errno == EINVAL || errno == ENOSYS)) {
                // Neither: through memory.
                char chunk[1 << 16];
                const size_t size = static_cast<size_t>(
                    std::min<uint64_t>(sizeof chunk, piece.length - static_cast<uint64_t>(offset)));
                const ssize_t got = pread(piece.fd, chunk, size, offset);
                if (got < 0 && errno != EINTR) FailRead(piece.name, errno);
                if (got == 0) FailChanged(piece.name);
                if (got < 0) continue;
                size_t done = 0;
                while (done < static_cast<size_t>(got)) {
                    const ssize_t wrote = write(fd, chunk + done, static_cast<size_t>(got) - done);
                    if (wrote < 0 && errno == EINTR) continue;
                    if (wrote <= 0) return false;
                    done += static_cast<size_t>(wrote);
                }
                offset += got;
                continue;
            }
        }
        if (copied < 0 && errno == EINTR) continue;
        if (copied < 0) return false;
        if (copied == 0) FailChanged(piece.name);
    }
    offset_ = static_cast<uint64_t>(offset);
    return true;
}

streaming::ByteSource::Copy InputFiles::CopyRest(int fd, char &last) {
    if (!measured_) return Copy::Unsupported;
    for (; piece_ < pieces_.size(); ++piece_, offset_ = 0) {
        Piece &piece = pieces_[piece_];
        if (piece.length > 0) {
            if (offset_ == 0 && anyOut_ && lastOut_ != '\n') {
                while (write(fd, "\n", 1) != 1) {
                    if (errno != EINTR) return Copy::WriteFailed;
                }
            }
            if (offset_ < piece.length) {
                if (!CopyPiece(piece, fd)) return Copy::WriteFailed;
                char end = '\0';
                if (pread(piece.fd, &end, 1, static_cast<off_t>(piece.length - 1)) != 1) {
                    FailChanged(piece.name);
                }
                lastOut_ = end;
            }
            anyOut_ = true;
            last = lastOut_;
        }
        CheckUnchanged(piece);
    }
    return Copy::Done;
}

}  // namespace quillet::app
