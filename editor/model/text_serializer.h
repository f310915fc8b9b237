#pragma once
// Turns line records back into bytes. Runs of lines still as loaded are
// emitted as single blocks of the loaded text.
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "editor/model/line_record.h"

namespace quillet::editor {

// The loaded text that records with inSource point into.
struct SourceText {
    const char *data;
    size_t size;
};

void AppendText(const std::vector<LineRecord> &lines, const SourceText &source, std::string &out);
// False when the stream reported a write error.
// `head` goes first (a byte order mark kept aside).
bool WriteText(const std::vector<LineRecord> &lines, const SourceText &source,
               std::string_view head, std::FILE *file);

}  // namespace quillet::editor
