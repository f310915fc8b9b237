/*
 * Loads the plug-in module and looks up its entry points, so a constructed PluginLibrary has all
 * of them. The pointers are valid only while the handle keeps the module loaded.
 */
#include "editor/app/host/plugin_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "editor/app/command_error.h"

namespace quillet::app {
namespace {

// dlopen searches the library path for a bare name; a plug-in is always
// loaded from the file named.
std::string AsFilePath(const std::string &path) {
    return path.find('/') == std::string::npos ? "./" + path : path;
}

}  // namespace

void PluginLibrary::Closer::operator()(void *handle) const { dlclose(handle); }

PluginLibrary::PluginLibrary(const std::string &path) : path_(path) {
    // Checked ahead of dlopen so that a missing or unreadable file is reported with the system's
    // own reason.
    if (access(path.c_str(), R_OK) != 0) {
        throw CommandError("cannot load plug-in " + path + ": " + std::strerror(errno));
    }
    // RTLD_NOW makes an unresolved symbol fail here, not in the middle of a later call.
    handle_.reset(dlopen(AsFilePath(path).c_str(), RTLD_NOW | RTLD_LOCAL));
    if (!handle_) {
        const char *reason = dlerror();
        throw CommandError("cannot load plug-in " + path + ": " +
                           (reason != nullptr ? reason : "unknown error"));
    }
    // A throw from here still closes the module, as handle_ already owns it.
    const auto find = [&](auto &entry, const char *name) {
        void *symbol = dlsym(handle_.get(), name);
        if (symbol == nullptr) {
            throw CommandError("plug-in " + path + " has no entry point " + name);
        }
        entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(symbol);
    };
    find(entryPoints_.SetStartupInfo, "SetStartupInfo");
    find(entryPoints_.GetPluginInfo, "GetPluginInfo");
    find(entryPoints_.OpenPlugin, "OpenPlugin");
    find(entryPoints_.Configure, "Configure");
}

}  // namespace quillet::app
