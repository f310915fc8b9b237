/*
 * Makes a fresh folder with mkdtemp and points QUILLET_REGISTRY at a path inside it until
 * destruction; if mkdtemp fails, the members stay empty, the variable is left alone and the
 * destructor does nothing.
 */
#include "bench/bench_hive.h"

#include <cstdlib>
#include <vector>

#include <unistd.h>

namespace quillet::bench {

ScratchHive::ScratchHive(const std::string &parent) {
    std::string pattern = parent + "/quillet-bench-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) return;
    folder_ = name.data();
    hive_ = folder_ + "/registry.reg";
    setenv("QUILLET_REGISTRY", hive_.c_str(), 1);
}

ScratchHive::~ScratchHive() {
    if (folder_.empty()) return;
    RemoveHive();
    // rmdir removes only an empty folder, so the files go first; unlink on an absent one merely
    // fails.
    unlink((hive_ + ".tmp").c_str());
    rmdir(folder_.c_str());
    unsetenv("QUILLET_REGISTRY");
}

void ScratchHive::RemoveHive() const {
    unlink(hive_.c_str());
    unlink((hive_ + ".lock").c_str());
}

std::string DiskScratchFolder() {
    const char *folder = std::getenv("TMPDIR");
    return folder != nullptr && folder[0] != '\0' ? folder : "/tmp";
}

}  // namespace quillet::bench
