#pragma once
// Where the per-user hive file lives: $QUILLET_REGISTRY when set and
// non-empty, else $XDG_CONFIG_HOME/quillet/registry.reg (an absolute
// path; a relative one is ignored), else $HOME/.config/quillet/registry.reg.
#include <cstddef>

constexpr size_t kHivePathCapacity = 4096;

// False when no variable gives a place or the path would not fit.
bool HiveLocate(char *path, size_t capacity);
