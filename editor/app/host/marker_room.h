#pragma once
// The room the plug-in gives a marker: it keeps at most this many bytes of
// what a dialog field holds, so the host lets no longer marker reach it.
#include <cstddef>

#include "settings/comment_kinds.h"

namespace quillet::app {

constexpr size_t kMarkerBytes = kMarkerSize - 1;

}  // namespace quillet::app
