#pragma once
// The plug-in module, loaded as the host loads it: by path, with its four
// entry points looked up by name.
#include <memory>
#include <string>

#include "host/plugin_records.h"

namespace quillet::app {

struct PluginEntryPoints {
    void(HOSTAPI *SetStartupInfo)(const PluginStartupInfo *) = nullptr;
    void(HOSTAPI *GetPluginInfo)(PluginInfo *) = nullptr;
    void *(HOSTAPI *OpenPlugin)(int, int) = nullptr;
    int(HOSTAPI *Configure)(int) = nullptr;
};

class PluginLibrary {
public:
    // Loads the module; throws CommandError naming the file or the missing
    // entry point.
    explicit PluginLibrary(const std::string &path);

    const std::string &path() const { return path_; }
    const PluginEntryPoints &entryPoints() const { return entryPoints_; }

private:
    struct Closer {
        void operator()(void *handle) const;
    };

    std::string path_;
    std::unique_ptr<void, Closer> handle_;
    PluginEntryPoints entryPoints_;
};

}  // namespace quillet::app
