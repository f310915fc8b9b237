#pragma once
// Reading a whole file or stream into one buffer the model takes as it is,
// with its NUL in place. Text past the limit the model can hold is refused
// while it is read, not after.
#include <sys/stat.h>

#include <climits>
#include <cstddef>
#include <string>

#include "editor/model/byte_buffer.h"

namespace quillet::app {

// Lines and line lengths are counted in ints: at most this many bytes keeps
// both within reach whatever the text holds.
constexpr size_t kMaxTextBytes = static_cast<size_t>(INT_MAX) - 1;

// Reads `fd` to its end; `status` is its fstat. Throws CommandError ("cannot
// read NAME: reason", or NAME "is too large") with nothing kept.
editor::ByteBuffer ReadAllBytes(int fd, const struct stat &status, const std::string &name,
                                size_t limit = kMaxTextBytes);

// A whole input by name: "-" is standard input; any file that reads
// (FIFOs and devices too) is read as it comes.
editor::ByteBuffer ReadInput(const std::string &path);

}  // namespace quillet::app
