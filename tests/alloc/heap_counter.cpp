#include "tests/alloc/heap_counter.h"

#include <cstddef>

#include "tests/alloc/sanitizer_build.h"

#if QUILLET_UNDER_ASAN
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else
// The AddressSanitizer runtime's hook installer (GCC ships no header for it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*malloc_hook)(const volatile void *, size_t), void (*free_hook)(const volatile void *));
#endif
#endif

namespace quillet::testing {
namespace {

// Per thread, so that the runtime's own threads never count; plain
// thread-locals of the program need no allocation to reach.
thread_local bool Counting = false;
thread_local int64_t Counted = 0;

#if QUILLET_UNDER_ASAN
void OnMalloc(const volatile void *, size_t) { NoteAllocation(); }
void OnFree(const volatile void *) {}

const bool kHooksInstalled = __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
#endif

}  // namespace

const char *HeapCounterKind() {
#if QUILLET_UNDER_ASAN
    return kHooksInstalled ? "AddressSanitizer allocator hooks" : "none (hooks refused)";
#else
    return "this program's malloc over glibc's";
#endif
}

void NoteAllocation() {
    if (Counting) ++Counted;
}

CountedRegion::CountedRegion() {
    Counted = 0;
    Counting = true;
}

CountedRegion::~CountedRegion() { Counting = false; }

int64_t CountedRegion::count() const { return Counted; }

UncountedScope::UncountedScope() : wasCounting_(Counting) { Counting = false; }

UncountedScope::~UncountedScope() { Counting = wasCounting_; }

}  // namespace quillet::testing
