#pragma once
// A byte source cut into lines as the host counts them: every LF ends a
// line (CRLF when a CR comes before it), and the text after the last LF is
// one more line, empty when the text ends with a line break.
//
// A thread of its own reads ahead: it fills a few large chunks, each ending
// after a line break (or at the text's end), and cuts each into lines, so
// that handing out a line is a look into the chunk's table. A chunk stays
// until the caller releases it; the reader fills it again after that.
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "editor/model/editor_types.h"
#include "editor/streaming/byte_source.h"
#include "editor/streaming/line_table.h"

namespace quillet::streaming {

struct InputLine {
    std::string_view text;  // without its ending, which follows it in memory
    editor::LineEnding ending = editor::LineEnding::None;
    bool ascii = true;      // no byte of `text` has its top bit set
    bool plain = true;      // every byte of `text` is printable ASCII
    uint64_t chunk = 0;     // the chunk its bytes lie in, counted from 0
};

class LineReader {
public:
    explicit LineReader(ByteSource &source);
    // Stops the reading thread.
    ~LineReader();
    LineReader(const LineReader &) = delete;
    LineReader &operator=(const LineReader &) = delete;

    // The next line; false once the last was handed out. Its view stays
    // valid until its chunk is released. Failures of the source are thrown
    // here, in the order of the text; std::logic_error when the next line
    // lies past as many chunks as the reader holds, none released.
    bool Next(InputLine &line) {
        // Every line of a chunk but the text's last ends in an LF.
        if (next_ < withBreak_) [[likely]] {
            const uint64_t entry = *next_++;
            const size_t end = entry >> kEntryFlagBits;
            const bool crlf = (entry & kEntryCarriageReturn) != 0;
            line.text = {bytes_ + start_, end - 1 - crlf - start_};
            line.ending = crlf ? editor::LineEnding::CrLf : editor::LineEnding::Lf;
            line.ascii = (entry & kEntryHighByte) == 0;
            line.plain = (entry & kEntryNotPlain) == 0;
            line.chunk = taken_ - 1;
            start_ = end;
            return true;
        }
        return NextOfChunk(line);
    }
    // The chunks before `chunk` are not looked at any more; `chunk` is at
    // most that of the line handed out last.
    void ReleaseBefore(uint64_t chunk);
    // Writes the bytes no line has been handed out for, as they stand;
    // false on a write error (errno set). A failure of the source is
    // thrown where its bytes would come, after Next() threw it too. No
    // line is handed out after. `last` becomes the last byte written.
    bool CopyRest(std::FILE *out, char &last);

private:
    struct Chunk {
        std::unique_ptr<char[]> bytes;
        size_t capacity = 0;
        size_t size = 0;  // the bytes of its lines
        std::vector<uint64_t> lines;  // an entry for each line (editor/streaming/line_table.h)
        bool last = false;         // its last line is the text's last
        std::exception_ptr failure;  // reading on failed after its lines
    };

    // Next() at a chunk's end, or at the text's last line.
    bool NextOfChunk(InputLine &line);
    // Reads the next chunk into its slot.
    void Fill(Chunk &chunk);
    void Cut(Chunk &chunk, size_t end);
    // The thread's loop: fills free slots until the text ends or Stop().
    void ReadAhead();
    void Stop();
    // The next chunk for Next(), read here while no thread reads ahead.
    Chunk *Take();
    Chunk &Slot(uint64_t chunk) { return slots_[chunk % kSlots]; }

    static constexpr size_t kSlots = 8;
    static constexpr size_t kChunkBytes = size_t{1} << 18;
    // The most bytes of chunks and their tables read ahead of the caller:
    // every free slot for lines of a few dozen bytes, fewer for lines of a
    // byte or two (a chunk's table takes up to eight times its bytes), one
    // chunk for long lines.
    static constexpr size_t kReadAheadBytes = size_t{2} << 20;
    // A table longer than this is let go once its chunk is released.
    static constexpr size_t kTableEntries = kChunkBytes / 16;
    // The room of the chunks filled and not taken yet, tables included
    // (by the thread, under mutex_).
    size_t BytesAhead();

    ByteSource &source_;
    Chunk slots_[kSlots];
    // The bytes read after the last whole line of the chunk filled last,
    // carried to the start of the next; they lie in that chunk's slot.
    std::string_view carry_;
    bool sourceEnded_ = false;
    uint64_t filled_ = 0;  // chunks filled so far

    // The caller's side.
    Chunk *current_ = nullptr;
    uint64_t taken_ = 0;     // chunks taken by Next(), current_ the last (under mutex_ while the thread runs)
    // Where Next() is in current_: the next line's entry, the end of the
    // entries of lines that end in an LF, and the next line's first byte.
    const uint64_t *next_ = nullptr;
    const uint64_t *withBreak_ = nullptr;
    const char *bytes_ = nullptr;
    size_t start_ = 0;
    bool lastGiven_ = false;

    // Shared with the thread, under mutex_.
    std::mutex mutex_;
    std::condition_variable changed_;
    uint64_t published_ = 0;  // chunks the thread has filled
    uint64_t released_ = 0;   // chunks released by the caller
    bool stopping_ = false;
    bool reading_ = false;    // the thread runs ReadAhead()
    std::thread thread_;  // started once a chunk has been filled whole
};

}  // namespace quillet::streaming
