#pragma once
// Reading a whole file or stream into one buffer the model takes as it is,
// with its NUL already in place.
#include <string>

#include "editor/model/byte_buffer.h"

namespace quillet::app {

// Throws CommandError ("cannot read NAME: reason").
editor::ByteBuffer ReadFileBytes(const std::string &path);
editor::ByteBuffer ReadDescriptorBytes(int fd, const std::string &name);

// True when the file does not exist (as opposed to existing unreadably).
bool FileIsMissing(const std::string &path);

}  // namespace quillet::app
