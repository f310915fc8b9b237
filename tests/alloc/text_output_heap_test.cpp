// The editor model's text output: a text that fits its first buffer reaches
// the sink with no heap allocation; a longer one grows the buffer on the heap.
#include <gtest/gtest.h>

#include <string>

#include "editor/model/text_output.h"
#include "tests/alloc/heap_counter.h"

namespace {

using namespace quillet::testing;

class CountingSink : public quillet::editor::TextSink {
public:
    size_t bytes = 0;
    bool Write(const char *, size_t size) override {
        bytes += size;
        return true;
    }
};

TEST(TextOutputHeap, AShortTextAllocatesNothingALongOneGrowsOnTheHeap) {
    const std::string line(100, 'x');
    for (const size_t lines : {size_t{40}, size_t{41}}) {
        CountingSink sink;
        const int64_t allocations = HeapAllocationsDuring([&] {
            quillet::editor::TextOutput out(sink);
            for (size_t i = 0; i < lines; ++i) out.Write(line.data(), line.size());
            out.Finish();
        });
        EXPECT_EQ(sink.bytes, lines * line.size());
        // 4,000 bytes fit the first buffer; 4,100 do not.
        if (lines * line.size() <= 4096) {
            EXPECT_EQ(allocations, 0) << HeapCounterKind();
        } else {
            EXPECT_GE(allocations, 1) << HeapCounterKind();
        }
    }
}

}  // namespace
