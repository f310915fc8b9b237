#pragma once
// A failure reported to the user as one line, with exit status 2.
#include <stdexcept>
#include <string>

namespace quillet::app {

class CommandError : public std::runtime_error {
public:
    explicit CommandError(const std::string &message) : std::runtime_error(message) {}
};

constexpr int kExitFailure = 2;

}  // namespace quillet::app
