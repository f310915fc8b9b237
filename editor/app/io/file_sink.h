#pragma once
// The model's text written to a stream: large stretches go straight
// through, with no copy into the stream's buffer.
#include <cstdio>

#include "editor/model/editor_model.h"

namespace quillet::app {

// False when a write failed (errno tells why).
bool WriteModelText(const editor::EditorModel &model, std::FILE *out);

}  // namespace quillet::app
