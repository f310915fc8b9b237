#pragma once
// Editing one file in place: open it once and lock it, read it, let the
// caller make the new text from its bytes, and replace the file with it.
#include <cstdio>
#include <functional>
#include <string>

#include "editor/app/io/file_replacement.h"
#include "editor/model/byte_buffer.h"

namespace quillet::app {

// `edit` gets the opened file (locked) and its bytes, and gives what writes
// the new text. Throws CommandError, with the file left as it was, when
// anything fails.
Replacement EditInPlace(
    const std::string &path,
    const std::function<ContentWriter(const OpenedFile &, editor::ByteBuffer)> &edit);

// The same with the text streamed: `edit` reads the file's bytes itself
// from `file.file` (read-only, from offset 0, with read or pread) and writes
// the new text to `out`; false on a write error (errno set). It may throw
// CommandError, with the file left as it was. A file that changed while it
// was read (its size, modification or status change time) is not replaced.
Replacement EditInPlaceStreamed(
    const std::string &path,
    const std::function<bool(const OpenedFile &file, std::FILE *out)> &edit);

}  // namespace quillet::app
