#pragma once
// A program that links failing_allocation.cpp has its operator new
// replaced: once armed, the n-th allocation from then on throws
// std::bad_alloc. Only for programs of their own.
#include <gtest/gtest.h>

#include <cstddef>
#include <new>

namespace quillet::testing {

// The most bytes held by allocations at once since the last call, less
// those held at it; the first call starts the count.
size_t PeakAllocatedBytes();

// The allocation after `n` more fails (0: the next one).
void FailAllocationAfter(long n);
// Whether the armed failure came; disarms it either way.
bool TakeAllocationFailure();

// Runs `call` with its first, second, ... allocation failing, until it runs
// with none failing; `check(failed)` runs after each run, told whether an
// allocation failed in it. Gives how many allocations the call makes; a
// call that lets std::bad_alloc out fails the test.
template <class Call, class Check>
int EachAllocationFails(Call call, Check check) {
    constexpr int kMostAllocations = 10000;
    for (int n = 0; n < kMostAllocations; ++n) {
        FailAllocationAfter(n);
        bool escaped = false;
        try {
            call();
        } catch (const std::bad_alloc &) {
            escaped = true;
        }
        const bool failed = TakeAllocationFailure();
        EXPECT_FALSE(escaped) << "std::bad_alloc left the call at allocation " << n;
        check(failed);
        if (!failed) return n;
    }
    ADD_FAILURE() << "the call never got through";
    return kMostAllocations;
}

}  // namespace quillet::testing
