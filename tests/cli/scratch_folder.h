#pragma once
// A fresh folder for one test's files, removed with everything in it.
#include <filesystem>
#include <string>

namespace quillet::testing {

class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    const std::filesystem::path &path() const { return path_; }
    // Writes a file in the folder and gives its path.
    std::string Write(const std::string &name, const std::string &bytes) const;

private:
    std::filesystem::path path_;
};

std::string ReadBytes(const std::filesystem::path &path);

}  // namespace quillet::testing
