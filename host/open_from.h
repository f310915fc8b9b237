#pragma once
#include <cstdint>

// Where the host opened the plug-in from, and the handle meaning "no panel".
constexpr int OPEN_EDITOR = 5;

inline void *InvalidHandleValue() { return reinterpret_cast<void *>(static_cast<intptr_t>(-1)); }
