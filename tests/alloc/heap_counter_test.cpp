// The counter itself: it sees allocations made directly, through operator
// new and inside libc, and none made outside a region or in a host service.
// Without these, a zero in plugin_heap_test.cpp would prove nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "host/open_from.h"
#include "plugin/entry_points.h"
#include "tests/alloc/heap_counter.h"
#include "tests/alloc/uncounted_host.h"
#include "tests/support/registry_probe.h"

namespace {

using namespace quillet::testing;

// Called through volatile pointers so that no allocation is optimised away.
void *(*volatile Malloc)(size_t) = &std::malloc;
void (*volatile Free)(void *) = &std::free;
void *(*volatile OperatorNew)(size_t) = &::operator new;
char *(*volatile Strdup)(const char *) = &strdup;

TEST(HeapCounter, CountsMalloc) {
    void *block = nullptr;
    EXPECT_EQ(HeapAllocationsDuring([&] { block = Malloc(24); }), 1) << HeapCounterKind();
    Free(block);
}

TEST(HeapCounter, CountsOperatorNew) {
    void *block = nullptr;
    EXPECT_GE(HeapAllocationsDuring([&] { block = OperatorNew(24); }), 1) << HeapCounterKind();
    ::operator delete(block);
}

TEST(HeapCounter, CountsAllocationsInsideLibc) {
    char *copy = nullptr;
    EXPECT_GE(HeapAllocationsDuring([&] { copy = Strdup("text"); }), 1);
    Free(copy);
    std::FILE *file = nullptr;
    EXPECT_GE(HeapAllocationsDuring([&] { file = std::fopen("/dev/null", "r"); }), 1);
    ASSERT_NE(file, nullptr);
    std::fclose(file);
}

TEST(HeapCounter, CountsNothingOutsideARegion) {
    void *before = Malloc(24);
    int64_t counted = -1;
    {
        CountedRegion region;
        counted = region.count();
    }
    void *after = Malloc(24);
    EXPECT_EQ(counted, 0);
    EXPECT_EQ(HeapAllocationsDuring([] {}), 0);
    Free(before);
    Free(after);
}

TEST(HeapCounter, UncountedScopeRestoresCounting) {
    void *blocks[3] = {};
    const int64_t counted = HeapAllocationsDuring([&] {
        {
            UncountedScope host;
            blocks[0] = Malloc(24);
            {
                UncountedScope nested;
                blocks[1] = Malloc(24);
            }
        }
        blocks[2] = Malloc(24);
    });
    EXPECT_EQ(counted, 1);
    for (void *block : blocks) Free(block);
}

// A host service that allocates without an uncounted scope is counted, so an
// allocation anywhere in the walk would be seen.
int HOSTAPI AllocatingEditorControl(int command, void *param) {
    Free(Malloc(16));
    UncountedScope model;
    return quillet::hosting::ServeEditorControl(command, param);
}

TEST(HeapCounter, SeesAllocationsDuringTheWalk) {
    // A hive below a file cannot exist: the kinds have their defaults.
    setenv("QUILLET_REGISTRY", "/dev/null/registry.reg", 1);
    UncountedHost host(UniqueRootKey("SeesAllocationsDuringTheWalk"), &AllocatingEditorControl);
    host.Bind();
    ASSERT_TRUE(host.model().LoadBytes("abc\ndef\n"));
    ASSERT_TRUE(host.model().SetBlock({quillet::editor::BlockKind::Stream, 0, 0, 2, 0}));
    host.scripted().menuAnswer = 0;
    // One allocation per call of the walk: GETINFO, then GETSTRING,
    // SETPOSITION and INSERTTEXT per line, and GETSTRING of the line after.
    EXPECT_EQ(HeapAllocationsDuring([] { ::OpenPlugin(OPEN_EDITOR, 0); }), 1 + 3 * 2 + 1);
    EXPECT_EQ(host.model().ToString(), "//abc\n//def\n");
}

}  // namespace
