#include "editor/streaming/line_reader.h"

#include <cstring>
#include <stdexcept>
#include <system_error>

#include "editor/streaming/small_copy.h"

namespace quillet::streaming {

LineReader::LineReader(ByteSource &source) : source_(source) {}

LineReader::~LineReader() { Stop(); }

void LineReader::Cut(Chunk &chunk, size_t end) {
    CutLines(chunk.bytes.get(), end, chunk.last, chunk.lines);
    chunk.size = end;
}

void LineReader::Fill(Chunk &chunk) {
    chunk.lines.clear();
    chunk.last = false;
    chunk.failure = nullptr;
    chunk.size = 0;
    const std::string_view carried = carry_;
    carry_ = {};
    try {
        // A slot grown for a long line is made small again once it is free.
        const size_t wanted = std::max(kChunkBytes, 2 * carried.size());
        if (chunk.capacity <= carried.size() || chunk.capacity > 2 * wanted) {
            chunk.bytes = std::make_unique_for_overwrite<char[]>(wanted + kSlack);
            chunk.capacity = wanted;
        }
        if (!carried.empty()) std::memcpy(chunk.bytes.get(), carried.data(), carried.size());
        size_t size = carried.size();
        size_t searched = size;  // the carried bytes hold no LF
        for (;;) {
            if (size == chunk.capacity) {
                // A line longer than the chunk: it grows to hold it.
                auto larger = std::make_unique_for_overwrite<char[]>(chunk.capacity * 2 + kSlack);
                std::memcpy(larger.get(), chunk.bytes.get(), size);
                chunk.bytes = std::move(larger);
                chunk.capacity *= 2;
            }
            const size_t got = source_.Read(chunk.bytes.get() + size, chunk.capacity - size);
            if (got == 0) {
                sourceEnded_ = true;
                chunk.last = true;
                Cut(chunk, size);
                return;
            }
            size += got;
            if (size < chunk.capacity) continue;
            const char *bytes = chunk.bytes.get();
            const auto *lf =
                static_cast<const char *>(memrchr(bytes + searched, '\n', size - searched));
            if (lf == nullptr) {
                searched = size;
                continue;
            }
            const auto end = static_cast<size_t>(lf - bytes) + 1;
            carry_ = {bytes + end, size - end};
            Cut(chunk, end);
            return;
        }
    } catch (...) {
        chunk.lines.clear();
        chunk.last = false;
        chunk.failure = std::current_exception();
        sourceEnded_ = true;
    }
}

void LineReader::ReadAhead() {
    uint64_t freed = 0;  // the released chunks before this one are small again
    while (!sourceEnded_) {
        uint64_t released;
        {
            std::unique_lock lock(mutex_);
            // A free slot, and room ahead unless the caller waits for it.
            changed_.wait(lock, [&] {
                return stopping_ || (filled_ - released_ < kSlots &&
                                     (filled_ == taken_ || BytesAhead() < kReadAheadBytes));
            });
            if (stopping_) return;
            released = released_;
        }
        // A released slot grown for a long line, or its table for many
        // short ones, gives its room back now, not when it is filled again.
        // Chunks before `oldestHeld` share their slots with later ones.
        const uint64_t oldestHeld = filled_ + 1 > kSlots ? filled_ + 1 - kSlots : 0;
        for (freed = std::max(freed, oldestHeld); freed < released; ++freed) {
            Chunk &slot = Slot(freed);
            if (slot.capacity > kChunkBytes) {
                slot.bytes.reset();
                slot.capacity = 0;
            }
            if (slot.lines.capacity() > kTableEntries) std::vector<uint64_t>().swap(slot.lines);
        }
        Fill(Slot(filled_));
        {
            std::lock_guard lock(mutex_);
            published_ = ++filled_;
        }
        changed_.notify_all();
    }
}

void LineReader::Stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
    reading_ = false;
}

LineReader::Chunk *LineReader::Take() {
    // Every slot holds a chunk not released: the next has no room.
    if (taken_ - released_ == kSlots) throw std::logic_error("no chunk was released");
    if (!reading_) {
        if (filled_ == taken_) {
            Fill(Slot(filled_));
            published_ = ++filled_;
            if (!sourceEnded_) {
                // A text of more than a chunk: the rest is read ahead.
                try {
                    thread_ = std::thread([this] { ReadAhead(); });
                    reading_ = true;
                } catch (const std::system_error &) {
                    // No thread to be had: each chunk is read when it is needed.
                }
            }
        }
        return &Slot(taken_++);
    }
    Chunk *chunk;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return published_ > taken_; });
        chunk = &Slot(taken_++);
    }
    // The thread may wait for room ahead.
    changed_.notify_all();
    return chunk;
}

size_t LineReader::BytesAhead() {
    size_t bytes = 0;
    for (uint64_t chunk = taken_; chunk < filled_; ++chunk) {
        const Chunk &ahead = Slot(chunk);
        bytes += ahead.capacity + ahead.lines.capacity() * sizeof(uint64_t);
    }
    return bytes;
}

bool LineReader::NextOfChunk(InputLine &line) {
    if (lastGiven_) return false;
    while (current_ == nullptr || next_ == current_->lines.data() + current_->lines.size()) {
        if (current_ != nullptr) {
            if (current_->failure) std::rethrow_exception(current_->failure);
            if (current_->last) {
                lastGiven_ = true;
                return false;
            }
        }
        current_ = Take();
        next_ = current_->lines.data();
        withBreak_ = next_ + (current_->lines.size() - current_->last);
        bytes_ = current_->bytes.get();
        start_ = 0;
        if (next_ < withBreak_) return Next(line);
    }
    // The text's last line, after which no LF comes.
    const uint64_t entry = *next_++;
    const size_t end = entry >> kEntryFlagBits;
    line.text = {bytes_ + start_, end - start_};
    line.ending = editor::LineEnding::None;
    line.ascii = (entry & kEntryHighByte) == 0;
    line.plain = (entry & kEntryNotPlain) == 0;
    line.chunk = taken_ - 1;
    start_ = end;
    return true;
}

void LineReader::ReleaseBefore(uint64_t chunk) {
    if (!reading_) {
        released_ = std::max(released_, chunk);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        if (chunk <= released_) return;
        released_ = chunk;
    }
    changed_.notify_all();
}

bool LineReader::CopyRest(std::FILE *out, char &last) {
    Stop();
    const auto write = [&](const char *bytes, size_t size) {
        if (size == 0) return true;
        if (std::fwrite(bytes, 1, size, out) != size) return false;
        last = bytes[size - 1];
        return true;
    };
    lastGiven_ = true;
    if (current_ != nullptr) {
        if (!write(bytes_ + start_, current_->size - start_)) return false;
        // Reading on failed after its lines: the text goes on unread.
        if (current_->failure) std::rethrow_exception(current_->failure);
    }
    current_ = nullptr;
    next_ = withBreak_ = nullptr;
    for (; taken_ < filled_; ++taken_) {
        const Chunk &chunk = Slot(taken_);
        if (chunk.failure) std::rethrow_exception(chunk.failure);
        if (!write(chunk.bytes.get(), chunk.size)) return false;
    }
    const std::string_view carried = carry_;
    carry_ = {};
    if (!write(carried.data(), carried.size())) return false;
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
    Chunk &spare = Slot(0);
    if (!spare.bytes) {
        spare.capacity = kChunkBytes;
        spare.bytes = std::make_unique_for_overwrite<char[]>(kChunkBytes);
    }
    for (;;) {
        const size_t got = source_.Read(spare.bytes.get(), spare.capacity);
        if (got == 0) return true;
        if (!write(spare.bytes.get(), got)) return false;
    }
}

}  // namespace quillet::streaming
