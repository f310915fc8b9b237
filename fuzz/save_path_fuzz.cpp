// The save path against a file layer that fails chosen calls: an in-place
// edit, or the save of a new file, with up to three calls failing with any
// of the errors the system gives. Either the edit lands whole, with the
// file's mode and attributes, or it is refused with the file as it was;
// never anything left beside it. Input: the mode and kind of save, the
// faults (three bytes each), then the old text, 0xFF, the new text.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/app/command_error.h"
#include "editor/app/io/file_replacement.h"
#include "editor/app/io/in_place.h"
#include "editor/app/io/opened_file.h"
#include "fuzz/fuzz_check.h"
#include "tests/io/faulty_file_ops.h"

namespace {

using namespace quillet::app;
using namespace quillet::testing;

constexpr int kErrors[] = {EIO,   ENOSPC, EACCES, EPERM,  EOPNOTSUPP, EXDEV,
                           ENOENT, EEXIST, EINVAL, EDQUOT, ENOMEM,    EINTR};
constexpr mode_t kModes[] = {0644, 0600, 0444, 0755, 02755, 01777, 0640, 0};

void RemoveFolder();

// A folder of the run's own in the temporary folder ($TMPDIR, else /tmp),
// removed with what is in it when the run ends.
const std::string &Folder() {
    // Never destroyed, so that it is still there when RemoveFolder runs.
    static const std::string *folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "save_path_fuzz.XXXXXX").string();
        FUZZ_REQUIRE(mkdtemp(pattern.data()) != nullptr);
        std::atexit(RemoveFolder);
        return new std::string(pattern);
    }();
    return *folder;
}

void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
}

std::vector<std::string> Entries() {
    std::vector<std::string> names;
    DIR *folder = opendir(Folder().c_str());
    while (const dirent *entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(folder);
    return names;
}

void Empty() {
    for (const std::string &name : Entries()) unlink((Folder() + "/" + name).c_str());
}

std::string Contents(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2) return 0;
    const mode_t mode = kModes[data[0] & 7];
    const bool newFile = (data[0] & 8) != 0;
    const bool attribute = (data[0] & 16) != 0;
    const size_t faultCount = std::min<size_t>(data[1] % 4, (size - 2) / 3);
    std::vector<Fault> faults;
    bool unlinkFails = false;
    // What a file system without extended attributes answers: none to keep.
    bool noAttributes = false;
    for (size_t i = 0; i < faultCount; ++i) {
        const uint8_t *f = data + 2 + 3 * i;
        const auto call = static_cast<FileCall>(f[0] % static_cast<int>(FileCall::Count));
        faults.push_back({call, f[1] % 6, kErrors[f[2] % std::size(kErrors)]});
        unlinkFails |= call == FileCall::UnlinkAt;
        noAttributes |= call == FileCall::ListXattr && faults.back().error == EOPNOTSUPP;
    }
    const auto *rest = reinterpret_cast<const char *>(data + 2 + 3 * faultCount);
    const auto *end = reinterpret_cast<const char *>(data + size);
    const char *split = std::find(rest, end, '\xFF');
    const std::string oldText(rest, split);
    const std::string newText(split == end ? split : split + 1, end);

    Empty();
    const std::string path = Folder() + "/file";
    struct stat before {};
    bool hasAttribute = false;
    if (!newFile) {
        std::ofstream(path, std::ios::binary) << oldText;
        chmod(path.c_str(), mode);
        hasAttribute = attribute && setxattr(path.c_str(), "user.kept", "yes", 3, 0) == 0;
        stat(path.c_str(), &before);
    }
    const ContentWriter write = [&](std::FILE *out) {
        return std::fwrite(newText.data(), 1, newText.size(), out) == newText.size();
    };

    InjectFaults(faults);
    bool saved = true;
    // A check that fails and an exchange back that fails leave the old
    // file under a temporary name, which the error gives.
    std::string setAside;
    try {
        if (newFile) {
            ReplaceContent(OpenFolderFor(path), write);
        } else {
            EditInPlace(path, [&](const OpenedFile &, quillet::editor::ByteBuffer bytes) {
                FUZZ_REQUIRE(std::string(bytes.data(), bytes.size()) == oldText);
                return write;
            });
        }
    } catch (const CommandError &error) {
        FUZZ_REQUIRE(std::strlen(error.what()) > 0);
        saved = false;
        const std::string message = error.what();
        const size_t under = message.rfind("could not be put back");
        if (under != std::string::npos) setAside = message.substr(message.rfind("it is under ") + 12);
    }
    ClearFaults();
    if (!setAside.empty()) {
        FUZZ_REQUIRE(Contents(Folder() + "/" + setAside) == oldText && Contents(path) == newText);
        std::filesystem::remove(Folder() + "/" + setAside);
        return 0;
    }

    std::vector<std::string> entries = Entries();
    // Only a failed removal of our own temporary file may leave it.
    if (unlinkFails) {
        std::erase_if(entries, [](const std::string &name) { return name.starts_with(".file.quillet-tmp-"); });
    }
    struct stat after {};
    const bool exists = stat(path.c_str(), &after) == 0;
    if (saved) {
        FUZZ_REQUIRE(exists && Contents(path) == newText);
        FUZZ_REQUIRE(entries == std::vector<std::string>{"file"});
        if (!newFile) {
            FUZZ_REQUIRE((after.st_mode & 07777) == (before.st_mode & 07777));
            FUZZ_REQUIRE(after.st_uid == before.st_uid && after.st_gid == before.st_gid);
            char value[4] = {};
            if (hasAttribute && !noAttributes) FUZZ_REQUIRE(getxattr(path.c_str(), "user.kept", value, sizeof value) == 3);
        }
    } else if (newFile) {
        FUZZ_REQUIRE(!exists && entries.empty());
    } else {
        FUZZ_REQUIRE(exists && Contents(path) == oldText);
        FUZZ_REQUIRE(after.st_ino == before.st_ino && after.st_mode == before.st_mode);
        FUZZ_REQUIRE(entries == std::vector<std::string>{"file"});
    }
    return 0;
}
