#pragma once
// Editing one file in place: open it once and lock it, read it, let the
// caller make the new text from its bytes, and replace the file with it.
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

}  // namespace quillet::app
