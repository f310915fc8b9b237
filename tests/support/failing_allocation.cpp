/*
 * Replaces the program's operator new and delete with versions that keep two atomic tallies: a
 * countdown to one planned failure, and the bytes held now and at most. Both forms of new go
 * through Allocate and the deletes shown through Free, so what one adds the other takes away.
 */
#include "tests/support/failing_allocation.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Allocations left before one fails; -1: none fails, -2: one failed. Any
// thread's allocation counts.
std::atomic<long> allocationsBeforeFailure = -1;
// Bytes held by allocations now, and the most since the count began.
std::atomic<size_t> heldBytes = 0;
std::atomic<size_t> peakBytes = 0;

void *Allocate(std::size_t size) {
    // Armed with 2, the countdown goes 2, 1, 0: two allocations pass, the third sets -2 and
    // throws. Later ones see a negative value and skip the loop. A lost exchange reloads `left`
    // and tries again.
    for (long left = allocationsBeforeFailure.load(); left >= 0;) {
        const long next = left == 0 ? -2 : left - 1;
        if (allocationsBeforeFailure.compare_exchange_weak(left, next)) {
            if (left == 0) throw std::bad_alloc();
            break;
        }
    }
    // malloc(0) may return null, which would look like a failure here.
    void *memory = std::malloc(size != 0 ? size : 1);
    if (memory == nullptr) throw std::bad_alloc();
    // Counts the block's usable size, which may exceed `size`; Free can ask for the same figure
    // without being told the size.
    const size_t held = heldBytes += malloc_usable_size(memory);
    for (size_t peak = peakBytes.load(); held > peak && !peakBytes.compare_exchange_weak(peak, held);) {
    }
    return memory;
}

void Free(void *memory) noexcept {
    if (memory == nullptr) return;
    heldBytes -= malloc_usable_size(memory);
    std::free(memory);
}

}  // namespace

void *operator new(std::size_t size) { return Allocate(size); }
void *operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void *memory) noexcept { Free(memory); }
void operator delete[](void *memory) noexcept { Free(memory); }
void operator delete(void *memory, std::size_t) noexcept { Free(memory); }
void operator delete[](void *memory, std::size_t) noexcept { Free(memory); }

namespace quillet::testing {

size_t PeakAllocatedBytes() {
    static size_t heldAtStart = 0;
    // Restarts the peak from what is held now. With 100 bytes held at the last call and a peak of
    // 250 since, the result is 150.
    const size_t peak = peakBytes.exchange(heldBytes.load());
    const size_t since = peak > heldAtStart ? peak - heldAtStart : 0;
    heldAtStart = heldBytes.load();
    return since;
}

void FailAllocationAfter(long n) { allocationsBeforeFailure = n; }

bool TakeAllocationFailure() { return allocationsBeforeFailure.exchange(-1) == -2; }

}  // namespace quillet::testing
