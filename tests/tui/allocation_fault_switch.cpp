// Linked into a build of quillet-edit for tests, beside failing_allocation.cpp:
// on SIGUSR1 the next allocation fails.
#include <csignal>

#include "tests/support/failing_allocation.h"

namespace {

void FailNextAllocation(int) { quillet::testing::FailAllocationAfter(0); }

const bool installed = [] {
    struct sigaction action {};
    action.sa_handler = &FailNextAllocation;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGUSR1, &action, nullptr) == 0;
}();

}  // namespace
