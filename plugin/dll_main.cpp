// The library's load and unload notifications: nothing of the plug-in's own
// runs there.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
