#pragma once
// Whole-file reads and safe replacement of a file, with the standard library
// only so the model builds everywhere.
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "editor/model/byte_buffer.h"

namespace quillet::editor {

// Reads the stream to its end; `sizeHint` (expected size) saves regrowing.
// False on a read error.
bool ReadWholeStream(std::FILE *file, ByteBuffer &bytes, size_t sizeHint = 0);
bool ReadWholeFile(const std::filesystem::path &path, ByteBuffer &bytes);

// Writes a temporary file beside `path` through `write`, gives it the old
// file's permissions and renames it over `path` (a symbolic link is followed
// and kept). A failed write leaves the old file as it was. The data are not
// forced to disk.
bool ReplaceFile(const std::filesystem::path &path, const std::function<bool(std::FILE *)> &write);

}  // namespace quillet::editor
