#include "editor/app/cli/text_scan.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

#include "editor/app/command_error.h"
#include "editor/model/editor_types.h"

namespace quillet::app {
namespace {

constexpr size_t kChunk = size_t{1} << 18;

// The line being read: its length so far, its first bytes, and its text
// when the pass keeps it.
struct OpenLine {
    uint64_t length = 0;
    std::string head;  // up to the byte order mark's length
    char last = '\0';
    std::string *text = nullptr;
    bool cut = false;  // the text kept is a beginning of the line
};

}  // namespace

void RefuseLongLine(const std::string &name, int64_t line) {
    throw CommandError("cannot edit " + name + ": line " + std::to_string(line + 1) +
                       " is longer than " + std::to_string(INT_MAX) +
                       " bytes, the most a line holds");
}

std::string_view ScannedText::LineText(int line) const {
    for (int i = 0; i < 2; ++i)
        if (questions_.keptLines[i] == line) return kept_[i];
    return {};
}

ScannedText ScanText(streaming::ByteSource &source, const ScanQuestions &questions,
                     const std::string &name) {
    ScannedText scanned;
    scanned.questions_ = questions;
    // A line kept once.
    if (questions.keptLines[1] == questions.keptLines[0]) scanned.questions_.keptLines[1] = -1;
    int64_t line = 0;
    OpenLine open;
    const auto startLine = [&] {
        open = OpenLine{};
        for (int i = 0; i < 2; ++i)
            if (scanned.questions_.keptLines[i] == line) open.text = &scanned.kept_[i];
    };
    const auto refuseLongLine = [&] { RefuseLongLine(name, line); };
    // `broken`: the line ends in LF (else it is the text's last).
    const auto endLine = [&](bool broken) {
        uint64_t length = open.length;
        const bool crlf = broken && length > 0 && open.last == '\r';
        if (crlf) --length;
        const bool marked = line == 0 && open.head == editor::kByteOrderMark;
        if (marked) length -= editor::kByteOrderMark.size();
        if (length > static_cast<uint64_t>(INT_MAX)) refuseLongLine();
        if (open.text != nullptr) {
            if (crlf && !open.cut) open.text->pop_back();
            if (marked) open.text->erase(0, editor::kByteOrderMark.size());
        }
        if (!broken) {
            scanned.lines_ = static_cast<int>(line + 1);
            scanned.userLines_ = scanned.lines_ - (length == 0 ? 1 : 0);
        }
    };

    const auto checkCount = [&] {
        if (line >= INT_MAX) {
            throw CommandError("cannot edit " + name + ": more than " +
                               std::to_string(INT_MAX - 1) + " lines, the most it counts");
        }
    };
    // The open line goes on with the bytes `rest` counts, to the end.
    const auto followRest = [&](const streaming::LineBreaks &rest) {
        if (rest.count == 0) {
            open.length += rest.bytes;
            if (rest.bytes > 0) open.last = rest.lastByte;
            return;
        }
        open.length += rest.beforeFirst;
        if (rest.beforeFirst > 0) open.last = rest.byteBeforeFirst;
        endLine(true);
        if (rest.longAfter >= 0) RefuseLongLine(name, line + rest.longAfter);
        line += rest.count;
        checkCount();
        startLine();
        open.length = rest.afterLast;
        if (rest.afterLast > 0) open.last = rest.lastByte;
    };

    // Past the lines asked about, the lines that begin and end inside one
    // chunk are shorter than a chunk: they are only counted.
    const int lastAsked = std::max(questions.keptLines[0], questions.keptLines[1]);
    const auto chunk = std::make_unique_for_overwrite<char[]>(kChunk);
    startLine();
    for (;;) {
        const size_t got = source.Read(chunk.get(), kChunk);
        if (got == 0) break;
        const char *at = chunk.get();
        const char *end = at + got;
        while (at < end) {
            const auto *lf = static_cast<const char *>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
            const char *stop = lf != nullptr ? lf : end;
            const auto size = static_cast<size_t>(stop - at);
            if (open.head.size() < editor::kByteOrderMark.size()) {
                open.head.append(at, std::min(size, editor::kByteOrderMark.size() - open.head.size()));
            }
            if (open.text != nullptr) {
                const size_t kept = std::min(questions.keptBytes, open.text->size());
                const size_t room = std::min(size, questions.keptBytes - kept);
                open.text->append(at, room);
                open.cut = open.cut || room < size;
            }
            if (size > 0) open.last = stop[-1];
            open.length += size;
            // Refused as soon as no ending or mark can bring it back.
            if (open.length > kMostLineBytesRead) refuseLongLine();
            if (lf == nullptr) break;
            endLine(true);
            at = lf + 1;
            if (line >= lastAsked) {
                if (const auto *lastLf = static_cast<const char *>(
                        memrchr(at, '\n', static_cast<size_t>(end - at)))) {
                    line += streaming::CountLineBreaks(at, static_cast<size_t>(lastLf + 1 - at), INT_MAX).count;
                    at = lastLf + 1;
                }
            }
            ++line;
            checkCount();
            startLine();
        }
        // Past the lines asked about and line 1's mark, the rest is only
        // counted, where the source counts faster than it reads.
        const bool headKnown = line > 0 || open.head.size() == editor::kByteOrderMark.size();
        streaming::LineBreaks rest;
        if (line > lastAsked && headKnown && source.CountRest(rest, INT_MAX)) {
            followRest(rest);
            break;
        }
    }
    endLine(false);
    return scanned;
}

}  // namespace quillet::app
