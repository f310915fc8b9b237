#pragma once
// Editing one file in place: open it once and lock it, read it, let the
// caller make the new text from its bytes, and replace the file with it.
// When another program writes or replaces the file meanwhile, or has it
// open to write (seen through a read lease, where leases are to be had),
// nothing is published and the edit is made again from the new version,
// until the lock's time limit; then it ends with "FILE changed while it was
// read" (or "is being written by another program").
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

// `edit` gets the opened file (locked), reads its bytes itself from
// `file.file` (read-only, from offset 0, with read or pread) and writes the
// new text to `out`; false on a write error (errno set). It may throw
// CommandError, with the file left as it was.
Replacement EditInPlaceStreamed(const std::string &path,
                                const std::function<bool(const OpenedFile &file, std::FILE *out)> &edit);

}  // namespace quillet::app
