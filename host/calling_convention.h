#pragma once
// Calling convention of the host's plug-in interface: __stdcall on 32-bit
// Windows, the platform default everywhere else.
#if defined(_WIN32) && defined(__i386__)
#define HOSTAPI __stdcall
#else
#define HOSTAPI
#endif

// The four entry points keep their names undecorated: extern "C" here, the
// .def file (Windows) or default visibility (elsewhere) exports them.
#if defined(_WIN32)
#define PLUGIN_EXPORT extern "C"
#else
#define PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
#endif
