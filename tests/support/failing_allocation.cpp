#include "tests/support/failing_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Allocations left before one fails; -1: none fails, -2: one failed. Any
// thread's allocation counts.
std::atomic<long> allocationsBeforeFailure = -1;

void *Allocate(std::size_t size) {
    for (long left = allocationsBeforeFailure.load(); left >= 0;) {
        const long next = left == 0 ? -2 : left - 1;
        if (allocationsBeforeFailure.compare_exchange_weak(left, next)) {
            if (left == 0) throw std::bad_alloc();
            break;
        }
    }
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

bool TakeAllocationFailure() { return allocationsBeforeFailure.exchange(-1) == -2; }

}  // namespace quillet::testing
