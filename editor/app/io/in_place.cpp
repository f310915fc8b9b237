#include "editor/app/io/in_place.h"

#include "editor/app/io/bounded_read.h"
#include "editor/app/io/opened_file.h"

namespace quillet::app {

Replacement EditInPlace(
    const std::string &path,
    const std::function<ContentWriter(const OpenedFile &, editor::ByteBuffer)> &edit) {
    const OpenedFile file = OpenRegularFile(path, Locking::Exclusive);
    RemoveStaleTemporaries(file.folder.get(), file.name);
    const ContentWriter write = edit(file, ReadAllBytes(file.file.get(), file.status, path));
    return ReplaceContent(file, write);
}

}  // namespace quillet::app
