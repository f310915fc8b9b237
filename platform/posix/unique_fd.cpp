/*
 * Closes descriptors through the call table; a Reset to the descriptor already held leaves it
 * open.
 */
#include "platform/posix/unique_fd.h"

#include "platform/posix/system_calls.h"

namespace quillet::posix {

void UniqueFd::Reset(int fd) {
    if (fd_ >= 0 && fd_ != fd) Calls().close(fd_);
    fd_ = fd;
}

int UniqueFd::Close() { return fd_ >= 0 ? Calls().close(std::exchange(fd_, -1)) : 0; }

}  // namespace quillet::posix
