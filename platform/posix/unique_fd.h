#pragma once
// A descriptor closed, through the system-call table, when its owner goes;
// move-only.
#include <utility>

namespace quillet::posix {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd &operator=(UniqueFd &&other) noexcept {
        if (this != &other) Reset(std::exchange(other.fd_, -1));
        return *this;
    }
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes the descriptor held, if any, and holds `fd` instead.
    void Reset(int fd = -1);
    // Gives the descriptor up to another owner, unclosed.
    int Release() { return std::exchange(fd_, -1); }
    // Closes the descriptor now: the close's own result (0, or -1 with
    // errno set), which a writer must check. Holds none afterwards.
    int Close();

private:
    int fd_ = -1;
};

}  // namespace quillet::posix
