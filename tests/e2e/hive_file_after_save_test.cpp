// Natively the settings land in a hive file a person can read: after Ok it
// holds exactly the eight values, in the order they were saved.
#if !defined(_WIN32)
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "tests/e2e/loaded_plugin.h"

namespace {

using namespace quillet::testing;

// Saves through the loaded module into a registry file of the test's own and compares that file
// byte for byte. SetUp points QUILLET_REGISTRY into a fresh temporary folder before the test binds
// the plug-in. The dialog hook then edits one field and answers 18, which makes Configure save,
// and HiveText reads back what was written.
class HiveFileAfterSave : public LoadedPlugin {
protected:
    void SetUp() override {
        LoadedPlugin::SetUp();
        std::string folder = (std::filesystem::temp_directory_path() / "quillet-hive-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, so it needs a writable buffer; folder_ is
        // copied only once the name is final.
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        folder_ = folder;
        previous_ = std::getenv("QUILLET_REGISTRY");
        setenv("QUILLET_REGISTRY", (folder_ + "/registry.reg").c_str(), 1);
    }
    void TearDown() override {
        if (previous_) setenv("QUILLET_REGISTRY", previous_->c_str(), 1);
        std::string command = "rm -rf '" + folder_ + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        LoadedPlugin::TearDown();
    }
    std::string HiveText() {
        std::ifstream in(folder_ + "/registry.reg", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string folder_;
    std::optional<std::string> previous_;
};

TEST_F(HiveFileAfterSave, HoldsTheEightValuesInSaveOrder) {
    Bind();
    host->dialogAnswer = [](FarDialogItem *items, int) {
        // Item 4 is the field saved as EndRemKind1. The text holds both quotes and a backslash,
        // the characters the file has to escape.
        SetItemText(items[4], "\"quoted\" \\ back");
        return 18;
    };
    plugin.Configure(0);
    // Only kind 1's end marker differs from the defaults, yet all eight values are written, the
    // empty EndRemKind3 included.
    const std::string expected = "REGEDIT4\n\n[HKEY_CURRENT_USER\\" + keyPath +
                                 "]\n"
                                 "\"BegRemKind1\"=\"//\"\n"
                                 "\"EndRemKind1\"=\"\\\"quoted\\\" \\\\ back\"\n"
                                 "\"BegRemKind2\"=\"/*\"\n"
                                 "\"EndRemKind2\"=\"*/\"\n"
                                 "\"BegRemKind3\"=\"#\"\n"
                                 "\"EndRemKind3\"=\"\"\n"
                                 "\"BegRemKind4\"=\"<!--\"\n"
                                 "\"EndRemKind4\"=\"-->\"\n\n";
    EXPECT_EQ(HiveText(), expected);
}

}  // namespace
#endif
