#pragma once
// Memory that ends right at an inaccessible page, so that reading one byte
// past a record placed at its end faults.
#include <cstddef>

namespace quillet::testing {

class GuardedBlock {
public:
    explicit GuardedBlock(size_t size);
    ~GuardedBlock();
    GuardedBlock(const GuardedBlock &) = delete;
    GuardedBlock &operator=(const GuardedBlock &) = delete;
    // size bytes, the last of which is followed by the guard page.
    void *data() const { return data_; }

private:
    void *base_ = nullptr;
    size_t length_ = 0;
    void *data_ = nullptr;
};

}  // namespace quillet::testing
