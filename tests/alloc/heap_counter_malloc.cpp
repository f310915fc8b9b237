// Without AddressSanitizer, the program's malloc family replaces libc's (libc
// and libstdc++ call these too) and forwards to glibc's allocator, counting.
// With it, the sanitizer owns malloc and this file is empty.
#include "tests/alloc/sanitizer_build.h"

#if !QUILLET_UNDER_ASAN && defined(__linux__)
#include <cerrno>
#include <cstddef>

#include "tests/alloc/heap_counter.h"

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *pointer, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *pointer);

void *malloc(size_t size) noexcept {
    quillet::testing::NoteAllocation();
    return __libc_malloc(size);
}

void *calloc(size_t count, size_t size) noexcept {
    quillet::testing::NoteAllocation();
    return __libc_calloc(count, size);
}

void *realloc(void *pointer, size_t size) noexcept {
    quillet::testing::NoteAllocation();
    return __libc_realloc(pointer, size);
}

void *memalign(size_t alignment, size_t size) noexcept {
    quillet::testing::NoteAllocation();
    return __libc_memalign(alignment, size);
}

void *aligned_alloc(size_t alignment, size_t size) noexcept { return memalign(alignment, size); }

int posix_memalign(void **result, size_t alignment, size_t size) noexcept {
    void *pointer = memalign(alignment, size);
    if (pointer == nullptr) return ENOMEM;
    *result = pointer;
    return 0;
}

void free(void *pointer) noexcept { __libc_free(pointer); }
}
#endif
