#pragma once
// Binds the plug-in code linked into the test program to a root key of its
// own, so settings reads and writes go to a key no other test uses.
#include <string>

#include "plugin/entry_points.h"
#include "tests/support/registry_probe.h"
#include "tests/support/scripted_host.h"

namespace quillet::testing {

struct BoundSettings {
    ScriptedHost host;
    std::string keyPath;  // root key + "\Quillet"

    explicit BoundSettings(const std::string &testName)
        : host(UniqueRootKey(testName)), keyPath(host.rootKey() + "\\Quillet") {
        ::SetStartupInfo(&host.startupInfo());
    }
    ~BoundSettings() { DeleteKeyTree(host.rootKey()); }
};

}  // namespace quillet::testing
