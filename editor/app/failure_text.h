#pragma once
// The one line quillet-edit prints for a failure that ends it.
#include <exception>
#include <string>

namespace quillet::app {

// The error's own words on one line; "out of memory" for a failed allocation.
std::string FailureText(const std::exception &error);

}  // namespace quillet::app
