#pragma once
// The registry library is the platform's part, as the system's registry
// library is on Windows: it may use the heap (for the parsed hive it keeps).
// This program is linked with --wrap for the five registry calls, so the
// plug-in's calls reach the library through wrappers that run it uncounted,
// as the host's services run. Everything the plug-in's own code does before
// and after each call is still counted.
#include <cstdint>

namespace quillet::testing {

// Registry calls that went through the wrappers, so a test can see that
// the plug-in's calls were indeed set apart (and not missed).
int64_t WrappedRegistryCalls();

}  // namespace quillet::testing
