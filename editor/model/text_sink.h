#pragma once
// Where the model writes its text: a file, a string.
#include <cstddef>

namespace quillet::editor {

class TextSink {
public:
    virtual ~TextSink() = default;
    // False when the bytes could not be written.
    virtual bool Write(const char *data, size_t size) = 0;
};

}  // namespace quillet::editor
