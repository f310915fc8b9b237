/*
 * Loads a shared library and looks up its entry points by name, with one set of bodies for Windows
 * and one for POSIX systems. The constructor reports failure through handle_ and error_ instead of
 * throwing, and Find answers null without a handle, so the lookups also work on a module that did
 * not load. The destructor unloads the library, so pointers got from Find must not be used after
 * it.
 */
#include "editor/hosting/module_loader.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace quillet::hosting {
namespace {

// The order matters: EntryPoints picks the names by index, and MissingEntryPoint reports the first
// absent one in this order.
constexpr const char *kEntryPointNames[] = {"SetStartupInfo", "GetPluginInfo", "OpenPlugin",
                                            "Configure"};

}  // namespace

#if defined(_WIN32)

PluginModule::PluginModule(const std::string &path) : path_(path) {
    handle_ = reinterpret_cast<void *>(LoadLibraryA(path.c_str()));
    if (handle_ == nullptr) error_ = "LoadLibrary failed with " + std::to_string(GetLastError());
}

PluginModule::~PluginModule() {
    if (handle_ != nullptr) FreeLibrary(reinterpret_cast<HMODULE>(handle_));
}

void *PluginModule::Find(const char *name) const {
    if (handle_ == nullptr) return nullptr;
    return reinterpret_cast<void *>(GetProcAddress(reinterpret_cast<HMODULE>(handle_), name));
}

#else

PluginModule::PluginModule(const std::string &path) : path_(path) {
    if (access(path.c_str(), R_OK) != 0) {
        error_ = std::strerror(errno);
        return;
    }
    // dlopen searches the library path for a bare name; a plug-in is always
    // loaded from the file named.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    // RTLD_NOW makes unresolved symbols fail here and not in the middle of a later call;
    // RTLD_LOCAL keeps the module's symbols from resolving those of libraries loaded after it.
    handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        // dlerror clears its message when read, so it is called once and the result kept.
        const char *reason = dlerror();
        error_ = reason != nullptr ? reason : "unknown error";
    }
}

PluginModule::~PluginModule() {
    if (handle_ != nullptr) dlclose(handle_);
}

void *PluginModule::Find(const char *name) const {
    return handle_ == nullptr ? nullptr : dlsym(handle_, name);
}

#endif

PluginEntryPoints PluginModule::EntryPoints() const {
    PluginEntryPoints e;
    // The cast takes the signature from PluginEntryPoints; nothing checks that the exported
    // function has it.
    e.SetStartupInfo = reinterpret_cast<decltype(e.SetStartupInfo)>(Find(kEntryPointNames[0]));
    e.GetPluginInfo = reinterpret_cast<decltype(e.GetPluginInfo)>(Find(kEntryPointNames[1]));
    e.OpenPlugin = reinterpret_cast<decltype(e.OpenPlugin)>(Find(kEntryPointNames[2]));
    e.Configure = reinterpret_cast<decltype(e.Configure)>(Find(kEntryPointNames[3]));
    return e;
}

const char *PluginModule::MissingEntryPoint() const {
    for (const char *name : kEntryPointNames) {
        if (Find(name) == nullptr) return name;
    }
    return nullptr;
}

}  // namespace quillet::hosting
