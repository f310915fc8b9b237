#pragma once
// Counts the heap allocations a thread makes while counting is on. Under
// AddressSanitizer the sanitizer's allocator hook sees them; in a build
// without it this program's own malloc (heap_counter_malloc.cpp) does. Both
// see the allocations libc makes inside its own functions.
#include <cstdint>

namespace quillet::testing {

// What counts the allocations in this build, for messages.
const char *HeapCounterKind();

// Counts from construction until count() is read or the region ends.
class CountedRegion {
public:
    CountedRegion();
    ~CountedRegion();
    CountedRegion(const CountedRegion &) = delete;
    CountedRegion &operator=(const CountedRegion &) = delete;

    // Allocations counted so far.
    int64_t count() const;
};

// Stops counting for its lifetime, then counting is as it was: the host's
// services run in one, as their allocations are not the plug-in's.
class UncountedScope {
public:
    UncountedScope();
    ~UncountedScope();
    UncountedScope(const UncountedScope &) = delete;
    UncountedScope &operator=(const UncountedScope &) = delete;

private:
    bool wasCounting_;
};

// Called for every allocation: counted while the thread is counting.
void NoteAllocation();

// Allocations made while `run()` ran.
template <class Run>
int64_t HeapAllocationsDuring(Run &&run) {
    CountedRegion region;
    run();
    return region.count();
}

}  // namespace quillet::testing
