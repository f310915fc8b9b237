#pragma once
// Fixture for whole uses: the built module loaded afresh for each test and
// bound to a scripted host under a root key of the test's own.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/open_from.h"
#include "editor/hosting/module_loader.h"
#include "tests/support/module_under_test.h"
#include "tests/support/registry_probe.h"
#include "tests/support/scripted_host.h"

namespace quillet::testing {

class LoadedPlugin : public ::testing::Test {
protected:
    void SetUp() override {
        module_ = std::make_unique<hosting::PluginModule>(ModuleUnderTestPath());
        ASSERT_TRUE(module_->loaded()) << ModuleUnderTestPath() << ": " << module_->error();
        plugin = module_->EntryPoints();
        ASSERT_NE(plugin.SetStartupInfo, nullptr);
        ASSERT_NE(plugin.GetPluginInfo, nullptr);
        ASSERT_NE(plugin.OpenPlugin, nullptr);
        ASSERT_NE(plugin.Configure, nullptr);
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        host = std::make_unique<ScriptedHost>(UniqueRootKey(info->name()), editorControl());
        keyPath = host->rootKey() + "\\Quillet";
    }
    void TearDown() override {
        if (host) DeleteKeyTree(host->rootKey());
        host.reset();
        module_.reset();
    }

    // The editor service handed to the plug-in; none unless a test sets one.
    virtual EditorControlService editorControl() { return nullptr; }

    void Bind() { plugin.SetStartupInfo(&host->startupInfo()); }
    void *OpenFromEditor() { return plugin.OpenPlugin(OPEN_EDITOR, 0); }

    hosting::PluginEntryPoints plugin;
    std::unique_ptr<ScriptedHost> host;
    std::string keyPath;

private:
    std::unique_ptr<hosting::PluginModule> module_;
};

inline void *InvalidHandle() { return InvalidHandleValue(); }

}  // namespace quillet::testing
