#pragma once
// Loads the built plug-in module by path and finds its entry points by name,
// as a host does: dlopen/dlsym natively, LoadLibrary/GetProcAddress on Windows.
#include <string>

#include "host/plugin_records.h"

namespace quillet::testing {

struct PluginEntryPoints {
    void(HOSTAPI *SetStartupInfo)(const PluginStartupInfo *) = nullptr;
    void(HOSTAPI *GetPluginInfo)(PluginInfo *) = nullptr;
    void *(HOSTAPI *OpenPlugin)(int, int) = nullptr;
    int(HOSTAPI *Configure)(int) = nullptr;
};

class PluginModule {
public:
    explicit PluginModule(const std::string &path);
    ~PluginModule();
    PluginModule(const PluginModule &) = delete;
    PluginModule &operator=(const PluginModule &) = delete;

    bool loaded() const { return handle_ != nullptr; }
    const std::string &error() const { return error_; }
    // Null when the module does not export the name.
    void *find(const char *name) const;
    PluginEntryPoints entryPoints() const;

private:
    void *handle_ = nullptr;
    std::string error_;
};

// Path of the module under test (set by the build).
std::string ModuleUnderTestPath();

}  // namespace quillet::testing
