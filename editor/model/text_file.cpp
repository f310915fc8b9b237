/*
 * Loads whole streams into one heap block and replaces files by way of a temporary sibling.
 * ReadWholeFile opens the file and supplies a size hint; ReadWholeStream does the reading and
 * growing. ReplaceFile lets its callback fill the temporary, and the target changes only at the
 * final rename.
 */
#include "editor/model/text_file.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "editor/model/huge_pages.h"

namespace quillet::editor {
namespace fs = std::filesystem;

bool ReadWholeStream(std::FILE *file, ByteBuffer &bytes, size_t sizeHint) {
    // One byte over the expected size, so a file of that size ends the first
    // read and leaves room for the NUL.
    size_t capacity = std::max<size_t>(sizeHint + 1, size_t{1} << 16);
    auto data = std::make_unique_for_overwrite<char[]>(capacity);
    AdviseHugePages(data.get(), capacity);
    size_t used = 0;
    for (;;) {
        used += std::fread(data.get() + used, 1, capacity - used, file);
        // A short count means the end or an error, which ferror tells apart below. A full buffer
        // may hide more data, so it doubles and reads on.
        if (used < capacity) break;
        auto larger = std::make_unique_for_overwrite<char[]>(capacity * 2);
        std::memcpy(larger.get(), data.get(), used);
        data = std::move(larger);
        capacity *= 2;
    }
    if (std::ferror(file) != 0) return false;
    bytes = ByteBuffer::Own(std::move(data), used);
    return true;
}

bool ReadWholeFile(const fs::path &path, ByteBuffer &bytes) {
    std::error_code error;
    // A failed size query is not fatal: the hint becomes 0 and reading starts with 64 KiB.
    const std::uintmax_t size = fs::file_size(path, error);
    std::FILE *file = std::fopen(path.string().c_str(), "rb");
    if (file == nullptr) return false;
    const bool ok = ReadWholeStream(file, bytes, error ? 0 : static_cast<size_t>(size));
    std::fclose(file);
    return ok;
}

bool ReplaceFile(const fs::path &path, const std::function<bool(std::FILE *)> &write) {
    std::error_code error;
    fs::path target = path;
    if (fs::is_symlink(fs::symlink_status(path, error))) {
        // Renaming over the link itself would replace the link, so its target is resolved first.
        target = fs::weakly_canonical(path, error);
        if (error) return false;
    }
    fs::path temporary = target;
    temporary += ".quillet-save";
    fs::remove(temporary, error);

    std::FILE *file = std::fopen(temporary.string().c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = write(file);
    // Closing writes out what stdio still buffers, so a failure here counts as a failed write.
    if (std::fclose(file) != 0) ok = false;

    const fs::file_status old = fs::status(target, error);
    if (ok && fs::exists(old)) fs::permissions(temporary, old.permissions(), error);
    if (ok) {
        fs::rename(temporary, target, error);
        ok = !error;
    }
    if (!ok) fs::remove(temporary, error);
    return ok;
}

}  // namespace quillet::editor
