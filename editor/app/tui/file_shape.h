#pragma once
// What the bytes of a file look like as it is opened: its line breaks, and
// whether it holds NUL bytes, as a binary file does.
#include <string_view>

namespace quillet::app::tui {

struct FileShape {
    bool mixedEndings = false;  // both LF and CR LF line breaks
    bool looksBinary = false;   // holds a NUL byte
};

FileShape ShapeOf(std::string_view bytes);

}  // namespace quillet::app::tui
