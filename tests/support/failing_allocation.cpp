#include "tests/support/failing_allocation.h"

#include <cstdlib>
#include <new>

namespace {

// Allocations left before one fails; -1: none fails, -2: one failed.
long allocationsBeforeFailure = -1;

void *Allocate(std::size_t size) {
    if (allocationsBeforeFailure == 0) {
        allocationsBeforeFailure = -2;
        throw std::bad_alloc();
    }
    if (allocationsBeforeFailure > 0) --allocationsBeforeFailure;
    void *memory = std::malloc(size != 0 ? size : 1);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}

}  // namespace

void *operator new(std::size_t size) { return Allocate(size); }
void *operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void *memory) noexcept { std::free(memory); }
void operator delete[](void *memory) noexcept { std::free(memory); }
void operator delete(void *memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void *memory, std::size_t) noexcept { std::free(memory); }

namespace quillet::testing {

void FailAllocationAfter(long n) { allocationsBeforeFailure = n; }

bool TakeAllocationFailure() {
    const bool failed = allocationsBeforeFailure == -2;
    allocationsBeforeFailure = -1;
    return failed;
}

}  // namespace quillet::testing
