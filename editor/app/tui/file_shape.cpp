/*
 * Tells from a file's raw bytes whether it holds a NUL and whether both kinds of line break occur.
 */
#include "editor/app/tui/file_shape.h"

#include <cstring>

namespace quillet::app::tui {

FileShape ShapeOf(std::string_view bytes) {
    FileShape shape;
    shape.looksBinary = bytes.find('\0') != std::string_view::npos;
    bool lf = false, crlf = false;
    const char *at = bytes.data();
    const char *const end = at + bytes.size();
    while (!(lf && crlf) &&
           (at = static_cast<const char *>(std::memchr(at, '\n', static_cast<size_t>(end - at))))) {
        (at > bytes.data() && at[-1] == '\r' ? crlf : lf) = true;
        // Steps past the LF just found, or memchr would return the same one for ever.
        ++at;
    }
    shape.mixedEndings = lf && crlf;
    return shape;
}

}  // namespace quillet::app::tui
