#include "editor/streaming/line_reader.h"

#include <cstring>

namespace quillet::streaming {
namespace {

constexpr size_t kChunk = size_t{1} << 18;

}  // namespace

LineReader::LineReader(ByteSource &source)
    : source_(source), buffer_(std::make_unique_for_overwrite<char[]>(kChunk)), capacity_(kChunk) {}

bool LineReader::Fill() {
    if (sourceEnded_) return false;
    const size_t unread = end_ - begin_;
    if (begin_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + begin_, unread);
        begin_ = 0;
        end_ = unread;
    }
    if (end_ == capacity_) {
        // A line longer than the buffer: it grows to hold it.
        auto larger = std::make_unique_for_overwrite<char[]>(capacity_ * 2);
        std::memcpy(larger.get(), buffer_.get(), end_);
        buffer_ = std::move(larger);
        capacity_ *= 2;
    }
    const size_t got = source_.Read(buffer_.get() + end_, capacity_ - end_);
    if (got == 0) {
        sourceEnded_ = true;
        return false;
    }
    end_ += got;
    return true;
}

bool LineReader::Next(InputLine &line) {
    if (lastGiven_) return false;
    size_t searched = 0;  // bytes after begin_ known to hold no LF
    for (;;) {
        const char *start = buffer_.get() + begin_;
        const size_t available = end_ - begin_;
        const auto *lf = static_cast<const char *>(
            std::memchr(start + searched, '\n', available - searched));
        if (lf != nullptr) {
            size_t length = static_cast<size_t>(lf - start);
            line.ending = editor::LineEnding::Lf;
            if (length > 0 && start[length - 1] == '\r') {
                --length;
                line.ending = editor::LineEnding::CrLf;
            }
            line.text = {start, length};
            begin_ += static_cast<size_t>(lf - start) + 1;
            return true;
        }
        searched = available;
        if (!Fill()) {
            line.text = {buffer_.get() + begin_, end_ - begin_};
            line.ending = editor::LineEnding::None;
            begin_ = end_;
            lastGiven_ = true;
            return true;
        }
    }
}

bool LineReader::CopyRest(std::FILE *out, char &last) {
    lastGiven_ = true;
    const size_t unread = end_ - begin_;
    if (unread > 0) {
        if (std::fwrite(buffer_.get() + begin_, 1, unread, out) != unread) return false;
        last = buffer_[end_ - 1];
    }
    begin_ = end_ = 0;
    if (sourceEnded_) return true;
    // The rest straight from the source to the stream's file, where both
    // allow it.
    const int fd = fileno(out);
    if (fd >= 0) {
        if (std::fflush(out) != 0) return false;
        switch (source_.CopyRest(fd, last)) {
        case ByteSource::Copy::Done: return true;
        case ByteSource::Copy::WriteFailed: return false;
        case ByteSource::Copy::Unsupported: break;
        }
    }
    while (Fill()) {
        if (std::fwrite(buffer_.get(), 1, end_, out) != end_) return false;
        last = buffer_[end_ - 1];
        begin_ = end_ = 0;
    }
    return true;
}

}  // namespace quillet::streaming
