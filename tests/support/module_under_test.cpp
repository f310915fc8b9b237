#include "tests/support/module_under_test.h"

namespace quillet::testing {

// On Windows the test program sits beside the module, which LoadLibrary finds
// there by name; elsewhere the full path is used.
std::string ModuleUnderTestPath() {
#if defined(_WIN32)
    return QUILLET_MODULE_PATH;
#else
    return std::string(QUILLET_MODULE_DIR) + "/" + QUILLET_MODULE_PATH;
#endif
}

}  // namespace quillet::testing
