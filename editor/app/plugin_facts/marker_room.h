#pragma once
// The room the Quillet plug-in gives a marker: it keeps at most this many
// bytes of what a dialog field holds, so quillet-edit lets no longer marker
// reach it (it would be cut there, perhaps inside a character).
#include <cstddef>

#include "settings/comment_kinds.h"

namespace quillet::app {

constexpr size_t kMarkerRoom = kMarkerSize - 1;

}  // namespace quillet::app
