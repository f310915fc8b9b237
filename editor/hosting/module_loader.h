#pragma once
// A plug-in module loaded as the host loads it: by path, with its four
// entry points looked up by name (dlopen/dlsym, or LoadLibrary/GetProcAddress
// on Windows).
#include <string>

#include "host/plugin_records.h"

namespace quillet::hosting {

struct PluginEntryPoints {
    void(HOSTAPI *SetStartupInfo)(const PluginStartupInfo *) = nullptr;
    void(HOSTAPI *GetPluginInfo)(PluginInfo *) = nullptr;
    void *(HOSTAPI *OpenPlugin)(int, int) = nullptr;
    int(HOSTAPI *Configure)(int) = nullptr;
};

class PluginModule {
public:
    // Loads the module; loaded() and error() tell how that went.
    explicit PluginModule(const std::string &path);
    ~PluginModule();
    PluginModule(const PluginModule &) = delete;
    PluginModule &operator=(const PluginModule &) = delete;

    const std::string &path() const { return path_; }
    bool loaded() const { return handle_ != nullptr; }
    // Why loading failed, in words.
    const std::string &error() const { return error_; }
    // Null when the module does not export the name (or is not loaded).
    void *Find(const char *name) const;
    // Entry points the module lacks are null.
    PluginEntryPoints EntryPoints() const;
    // The first of the four names the module does not export, or null.
    const char *MissingEntryPoint() const;

private:
    std::string path_;
    void *handle_ = nullptr;
    std::string error_;
};

}  // namespace quillet::hosting
