#pragma once
// A hive file for the stand-in store in a fresh folder of its own, named to
// the plug-in through QUILLET_REGISTRY while the object lives.
#include <string>

namespace quillet::bench {

class ScratchHive {
public:
    // The folder is made below `parent` (e.g. "/tmp" or "/dev/shm").
    explicit ScratchHive(const std::string &parent);
    ~ScratchHive();
    ScratchHive(const ScratchHive &) = delete;
    ScratchHive &operator=(const ScratchHive &) = delete;

    bool made() const { return !folder_.empty(); }
    // Removes the hive file (and its lock), leaving an empty folder.
    void RemoveHive() const;

private:
    std::string folder_;
    std::string hive_;
};

// The folder disk-backed scratch files go in: $TMPDIR, else /tmp.
std::string DiskScratchFolder();

}  // namespace quillet::bench
