/*
 * Serialises line records by merging neighbours that are also adjacent in the loaded text into one
 * block. AppendText and WriteText share EmitText and differ only in where the pieces go, a string
 * or a file.
 */
#include "editor/model/text_serializer.h"

#include <cstring>

#include "editor/model/buffered_file_writer.h"

namespace quillet::editor {
namespace {

// True when the line's ending bytes sit right after its characters in the
// loaded text, so characters and ending can be copied as one block.
bool EndingFollowsInSource(const LineRecord &line, std::string_view ending,
                           const SourceText &source) {
    // The size is checked before the comparison, so a last line without an ending is never
    // compared past the end of the text.
    const size_t offset = static_cast<size_t>(line.data - source.data) + line.length;
    return source.size - offset >= ending.size() &&
           std::memcmp(source.data + offset, ending.data(), ending.size()) == 0;
}

// Calls emit(data, size) for consecutive pieces of the serialised text.
template <class Emit>
void EmitText(const std::vector<LineRecord> &lines, const SourceText &source, Emit &&emit) {
    const char *runBegin = nullptr;
    const char *runEnd = nullptr;
    for (const LineRecord &line : lines) {
        const std::string_view ending = EndingBytes(line.ending);
        if (line.inSource && EndingFollowsInSource(line, ending, source)) {
            // A run goes on only if this line starts where the last ending stopped. With "ab\n" at
            // offset 0 and "cd\n" at 3, the run end is 3, so both leave as one block of 6 bytes; a
            // removed line between them would leave a gap and start a new run.
            if (runBegin == nullptr || line.data != runEnd) {
                if (runBegin != nullptr) emit(runBegin, static_cast<size_t>(runEnd - runBegin));
                runBegin = line.data;
            }
            runEnd = line.data + line.length + ending.size();
            continue;
        }
        // The pending run precedes this line in the text, so it goes out before the line's own
        // characters and ending.
        if (runBegin != nullptr) emit(runBegin, static_cast<size_t>(runEnd - runBegin));
        runBegin = runEnd = nullptr;
        emit(line.data, static_cast<size_t>(line.length));
        emit(ending.data(), ending.size());
    }
    if (runBegin != nullptr) emit(runBegin, static_cast<size_t>(runEnd - runBegin));
}

}  // namespace

void AppendText(const std::vector<LineRecord> &lines, const SourceText &source, std::string &out) {
    // The sum matches what EmitText emits, so the appends below need no regrowth.
    size_t total = 0;
    for (const LineRecord &line : lines) {
        total += static_cast<size_t>(line.length) + EndingBytes(line.ending).size();
    }
    out.reserve(out.size() + total);
    EmitText(lines, source, [&](const char *data, size_t size) { out.append(data, size); });
}

bool WriteText(const std::vector<LineRecord> &lines, const SourceText &source,
               std::string_view head, std::FILE *file) {
    BufferedFileWriter writer(file);
    if (!head.empty()) writer.Write(head.data(), head.size());
    EmitText(lines, source, [&](const char *data, size_t size) { writer.Write(data, size); });
    // Results of single writes are not looked at; only Finish decides success.
    return writer.Finish();
}

}  // namespace quillet::editor
