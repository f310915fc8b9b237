#pragma once
// Reading a whole file or stream into one buffer, with a byte spare at the
// end so the model can add its NUL without copying the text again.
#include <string>
#include <vector>

namespace quillet::app {

// Throws CommandError ("cannot read NAME: reason").
std::vector<char> ReadFileBytes(const std::string &path);
std::vector<char> ReadDescriptorBytes(int fd, const std::string &name);

// True when the file does not exist (as opposed to existing unreadably).
bool FileIsMissing(const std::string &path);

}  // namespace quillet::app
