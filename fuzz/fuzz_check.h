#pragma once
// A broken expectation in a fuzz target: say which and stop, so that
// libFuzzer keeps the input as a crash.
#include <cstdio>
#include <cstdlib>

#define FUZZ_REQUIRE(condition)                                                        \
    do {                                                                               \
        if (!(condition)) {                                                            \
            std::fprintf(stderr, "%s:%d: expectation failed: %s\n", __FILE__, __LINE__, \
                         #condition);                                                  \
            std::abort();                                                              \
        }                                                                              \
    } while (false)
