#pragma once
// The five registry calls the settings store makes: the system's own on
// Windows, the platform layer's file-backed library elsewhere.
#if defined(_WIN32)
#include <windows.h>
#else
#include "platform/registry/registry_calls.h"
#endif
