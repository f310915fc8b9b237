#pragma once
#include <string>

namespace quillet::testing {

// Path of the built plug-in module under test (set by the build).
std::string ModuleUnderTestPath();

}  // namespace quillet::testing
