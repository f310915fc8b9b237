#pragma once
// A regular file's bytes mapped read-only instead of read: printing a
// commented file takes its text straight from the page cache, with no copy
// into fresh memory.
#include <sys/stat.h>

#include <optional>

#include "editor/model/byte_buffer.h"

namespace quillet::app {

// Nothing when `fd` is not a regular file of at least a megabyte (reading
// costs less there) or the mapping is refused; the caller reads instead.
std::optional<editor::ByteBuffer> MapRegularFile(int fd, const struct stat &status);

}  // namespace quillet::app
