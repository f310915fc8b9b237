// Test program entry: gives the run a settings store of its own. Natively
// that is a fresh hive file; on Windows every test uses its own root key
// below Software\QuilletTests, which is removed at the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/registry_probe.h"

#if !defined(_WIN32)
#include <filesystem>

#include <unistd.h>
#endif

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
#if !defined(_WIN32)
    std::string folder = (std::filesystem::temp_directory_path() / "quillet-tests-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) return 2;
    const std::string hive = folder + "/registry.reg";
    setenv("QUILLET_REGISTRY", hive.c_str(), 1);
#endif
    const int result = RUN_ALL_TESTS();
#if defined(_WIN32)
    quillet::testing::DeleteKeyTree("Software\\QuilletTests");
#else
    unlink(hive.c_str());
    const std::string lock = hive + ".lock";
    unlink(lock.c_str());
    rmdir(folder.c_str());
#endif
    return result;
}
