#include "editor/streaming/line_reader.h"

#include <cstring>

namespace quillet::streaming {
namespace {

constexpr size_t kChunk = size_t{1} << 18;
constexpr uint64_t kHighBits = 0x8080808080808080u;

uint64_t WordAt(const char *at) {
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The first byte of [at, end) with its top bit set, or end: 32 bytes a step,
// as text is mostly ASCII.
const char *HighByteIn(const char *at, const char *end) {
    for (; end - at >= 32; at += 32) {
        if (((WordAt(at) | WordAt(at + 8) | WordAt(at + 16) | WordAt(at + 24)) & kHighBits) != 0) {
            break;
        }
    }
    for (; at < end; ++at) {
        if ((static_cast<unsigned char>(*at) & 0x80u) != 0) return at;
    }
    return end;
}

}  // namespace

LineReader::LineReader(ByteSource &source)
    : source_(source), buffer_(std::make_unique_for_overwrite<char[]>(kChunk)), capacity_(kChunk) {}

void LineReader::FindHighByte(size_t from) {
    highByte_ = static_cast<size_t>(HighByteIn(buffer_.get() + from, buffer_.get() + end_) -
                                    buffer_.get());
}

bool LineReader::Fill() {
    if (sourceEnded_) return false;
    if (beforeReading_) beforeReading_();
    if (kept_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + kept_, end_ - kept_);
        begin_ -= kept_;
        highByte_ -= kept_;
        end_ -= kept_;
        kept_ = 0;
    }
    if (end_ == capacity_) {
        // Lines longer than the buffer: it grows to hold them.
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
    const size_t before = end_;
    end_ += got;
    if (!lastGiven_ && highByte_ == before) FindHighByte(before);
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
        size_t length = available;
        size_t next = end_;
        line.ending = editor::LineEnding::None;
        if (lf != nullptr) {
            length = static_cast<size_t>(lf - start);
            next = begin_ + length + 1;
            line.ending = editor::LineEnding::Lf;
            if (length > 0 && start[length - 1] == '\r') {
                --length;
                line.ending = editor::LineEnding::CrLf;
            }
        } else {
            searched = available;
            if (Fill()) continue;
            lastGiven_ = true;
            start = buffer_.get() + begin_;
            next = end_;
        }
        line.text = {start, length};
        line.ascii = highByte_ >= begin_ + length;
        previous_ = kept_;
        previousLength_ = keptLength_;
        kept_ = begin_;
        keptLength_ = length;
        begin_ = next;
        if (highByte_ < begin_) FindHighByte(begin_);
        return true;
    }
}

bool LineReader::CopyRest(std::FILE *out, char &last) {
    lastGiven_ = true;
    const size_t unread = end_ - begin_;
    if (unread > 0) {
        if (std::fwrite(buffer_.get() + begin_, 1, unread, out) != unread) return false;
        last = buffer_[end_ - 1];
    }
    kept_ = begin_ = end_ = highByte_ = 0;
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
        begin_ = end_ = highByte_ = 0;
    }
    return true;
}

}  // namespace quillet::streaming
