/*
 * Maps whole pages plus one more, takes all access from the last, and places the block so that it
 * ends where that page begins. The destructor gives back the whole mapping from its base, not from
 * the block's address.
 */
#include "tests/support/guarded_memory.h"

#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace quillet::testing {

namespace {
size_t PageSize() {
#if defined(_WIN32)
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
#else
    return static_cast<size_t>(sysconf(_SC_PAGESIZE));
#endif
}
}  // namespace

GuardedBlock::GuardedBlock(size_t size) {
    const size_t page = PageSize();
    // Rounds up to whole pages: with pages of 4096 bytes, a size of 100 gives 4096 usable bytes
    // and a mapping of 8192.
    const size_t usable = (size + page - 1) / page * page;
    length_ = usable + page;
#if defined(_WIN32)
    base_ = VirtualAlloc(nullptr, length_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (base_ == nullptr) throw std::runtime_error("VirtualAlloc failed");
    DWORD old = 0;
    VirtualProtect(static_cast<char *>(base_) + usable, page, PAGE_NOACCESS, &old);
#else
    base_ = mmap(nullptr, length_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base_ == MAP_FAILED) throw std::runtime_error("mmap failed");
    mprotect(static_cast<char *>(base_) + usable, page, PROT_NONE);
#endif
    // Right-aligned, at offset 3996 in that example, so the address is only as aligned as `size`
    // makes it.
    data_ = static_cast<char *>(base_) + usable - size;
}

GuardedBlock::~GuardedBlock() {
#if defined(_WIN32)
    VirtualFree(base_, 0, MEM_RELEASE);
#else
    munmap(base_, length_);
#endif
}

}  // namespace quillet::testing
