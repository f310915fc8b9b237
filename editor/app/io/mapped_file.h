#pragma once
// A regular file's bytes mapped read-only instead of read: the command line
// edits a file once, straight from the page cache. Anything else (a pipe,
// an empty file) is read as usual.
#include <string>

#include "editor/model/byte_buffer.h"

namespace quillet::app {

// Throws CommandError ("cannot read NAME: reason").
editor::ByteBuffer MapDescriptorBytes(int fd, const std::string &name);
editor::ByteBuffer MapFileBytes(const std::string &path);

}  // namespace quillet::app
