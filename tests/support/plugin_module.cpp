/*
 * Keeps one loaded module for the life of the object and looks up its exports by name. A failed
 * load doesn't throw: the handle stays null, the reason is kept as text, and every look-up then
 * gives null. Pointers obtained here must not be used once the object is gone, as the destructor
 * lets go of the module.
 */
#include "tests/support/plugin_module.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace quillet::testing {

PluginModule::PluginModule(const std::string &path) {
#if defined(_WIN32)
    handle_ = reinterpret_cast<void *>(LoadLibraryA(path.c_str()));
    if (handle_ == nullptr) error_ = "LoadLibrary failed with " + std::to_string(GetLastError());
#else
    // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL
    // keeps the module's symbols from resolving those of libraries loaded later.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) error_ = dlerror();
#endif
}

PluginModule::~PluginModule() {
    if (handle_ == nullptr) return;
#if defined(_WIN32)
    FreeLibrary(reinterpret_cast<HMODULE>(handle_));
#else
    dlclose(handle_);
#endif
}

void *PluginModule::find(const char *name) const {
    if (handle_ == nullptr) return nullptr;
#if defined(_WIN32)
    return reinterpret_cast<void *>(GetProcAddress(reinterpret_cast<HMODULE>(handle_), name));
#else
    return dlsym(handle_, name);
#endif
}

PluginEntryPoints PluginModule::entryPoints() const {
    PluginEntryPoints e;
    // The cast takes its type from the field, so it follows the header; a name that isn't exported
    // leaves null, to be checked before calling.
    e.SetStartupInfo = reinterpret_cast<decltype(e.SetStartupInfo)>(find("SetStartupInfo"));
    e.GetPluginInfo = reinterpret_cast<decltype(e.GetPluginInfo)>(find("GetPluginInfo"));
    e.OpenPlugin = reinterpret_cast<decltype(e.OpenPlugin)>(find("OpenPlugin"));
    e.Configure = reinterpret_cast<decltype(e.Configure)>(find("Configure"));
    return e;
}

// On Windows the test program sits beside the module, which LoadLibrary finds
// there by name; elsewhere the full path is used.
std::string ModuleUnderTestPath() {
#if defined(_WIN32)
    return QUILLET_MODULE_PATH;
#else
    return std::string(QUILLET_MODULE_DIR) + "/" + QUILLET_MODULE_PATH;
#endif
}

}  // namespace quillet::testing
