// The plug-in allocates nothing on the heap: each entry point is counted
// allocation by allocation, from the menu through the walk and from the
// dialog through the save. The host's own services and the registry
// library's calls (the platform's part, see uncounted_registry.h) run
// uncounted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "config/config_dialog.h"
#include "host/open_from.h"
#include "plugin/entry_points.h"
#include "tests/alloc/heap_counter.h"
#include "tests/alloc/uncounted_host.h"
#include "tests/alloc/uncounted_registry.h"
#include "tests/support/registry_probe.h"

namespace {

using namespace quillet::testing;
using quillet::editor::Block;
using quillet::editor::BlockKind;

using Values = std::vector<std::pair<std::string, std::string>>;

Block Stream(int l1, int c1, int l2, int c2) { return {BlockKind::Stream, l1, c1, l2, c2}; }
Block Column(int l1, int c1, int l2, int c2) { return {BlockKind::Column, l1, c1, l2, c2}; }

// Each test has a settings place of its own whose folder does not exist yet,
// so the first save also makes the folder.
class PluginHeap : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillet-heap-XXXXXX").string();
        // mkdtemp writes the folder's real name over the X's in place, so pattern can be copied to
        // folder_ only after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        setenv("QUILLET_REGISTRY", (folder_ + "/settings/registry.reg").c_str(), 1);
        const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
        host.emplace(UniqueRootKey(test->name()));
        keyPath = host->scripted().rootKey() + "\\Quillet";
        host->Bind();
    }
    // googletest runs this even when SetUp stopped at its assertion; host is then empty and
    // reset() does nothing. The error_code overload keeps a failed removal from throwing, so a
    // leftover folder does not fail a test.
    void TearDown() override {
        host.reset();
        unsetenv("QUILLET_REGISTRY");
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Writes straight to the registry, not through the plug-in, and before the counted region
    // opens. An empty list writes nothing, so the plug-in then starts without stored markers.
    void Store(const Values &values) {
        for (const auto &[name, text] : values) StoreText(keyPath, name, text);
    }
    // Gives the raw bytes, ending zero included, so a saved "--" comes back as three bytes. An
    // absent value is nullopt, which differs from a stored empty text of one zero byte.
    std::optional<std::string> Stored(const std::string &name) {
        const auto value = ReadStoredValue(keyPath, name);
        if (!value) return std::nullopt;
        return std::string(value->data.begin(), value->data.end());
    }

    std::optional<UncountedHost> host;
    std::string keyPath;

private:
    std::string folder_;
};

TEST_F(PluginHeap, StartupAndPluginInfo) {
    // Zeroed first, so the 1 checked at the end has to come from GetPluginInfo.
    PluginInfo info{};
    const int64_t allocations = HeapAllocationsDuring([&] {
        // SetUp has already bound this host outside any region; binding again here is what puts
        // SetStartupInfo under the count.
        host->Bind();
        ::GetPluginInfo(&info);
    });
    EXPECT_EQ(allocations, 0) << HeapCounterKind();
    EXPECT_EQ(info.PluginMenuStringsNumber, 1);
}

struct OpenCase {
    const char *name;
    Values stored;
    std::string text;
    Block block;  // kind None: no block
    // Index of the chosen kind from 0, while stored names count from 1: answer 3 goes with
    // BegRemKind4. With -1 the menu is left without a choice.
    int menuAnswer;
    std::string expected;
};

const OpenCase kOpenCases[] = {
    {"DefaultLineKindOnStream", {}, "ab\ncd\nef\n", Stream(0, 1, 2, 0), 0, "a//b\n//cd\nef\n"},
    {"DefaultPairedKindOnColumn", {}, "abc\ndef\n", Column(0, 1, 1, 2), 1, "a/*b*/c\nd/*e*/f\n"},
    {"StoredMarkersPaired",
     {{"BegRemKind1", "<<"}, {"EndRemKind1", ">>"}},
     "abc\ndef\n",
     Stream(0, 1, 1, 1),
     0,
     "a<<bc\nd>>ef\n"},
    {"PairedBlockPastLastLine", {}, "abc\ndef", Stream(0, 1, 2, 0), 1, "a/*bc\ndef*/"},
    {"UnusableStoredKind", {{"BegRemKind4", ""}}, "abc\n", Stream(0, 0, 1, 0), 3, "abc\n"},
    {"MenuLeft", {}, "abc\n", Stream(0, 0, 1, 0), -1, "abc\n"},
    {"NoBlock", {}, "abc\n", {}, 0, "abc\n"},
};

// googletest finds this through the argument's namespace and prints the case's name in messages
// instead of the bytes of the struct.
void PrintTo(const OpenCase &c, std::ostream *out) { *out << c.name; }

class OpenPluginHeap : public PluginHeap, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenPluginHeap, MenuAndWalkAllocateNothing) {
    const OpenCase &c = GetParam();
    Store(c.stored);
    ASSERT_TRUE(host->model().LoadBytes(c.text));
    if (c.block.kind != BlockKind::None) {
        ASSERT_TRUE(host->model().SetBlock(c.block));
    }
    host->scripted().menuAnswer = c.menuAnswer;
    void *result = nullptr;
    // The call counter runs on through the whole program and is not reset between tests, so only
    // its growth tells something about this test.
    const int64_t callsBefore = WrappedRegistryCalls();
    const int64_t allocations =
        HeapAllocationsDuring([&] { result = ::OpenPlugin(OPEN_EDITOR, 0); });
    // The checks run after the region has ended, so what the assertions and ToString allocate does
    // not count.
    EXPECT_EQ(allocations, 0) << HeapCounterKind();
    EXPECT_GT(WrappedRegistryCalls(), callsBefore) << "the settings were not read";
    EXPECT_EQ(result, InvalidHandleValue());
    EXPECT_EQ(host->model().ToString(), c.expected);
    EXPECT_EQ(host->scripted().menuCalls.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenPluginHeap, ::testing::ValuesIn(kOpenCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct ConfigureCase {
    const char *name;
    Values stored;
    // Applied in order to the dialog's items. The rows count kinds from 0, so BeginFieldRow(2)
    // edits what is stored as BegRemKind3.
    std::vector<std::pair<int, std::string>> edits;  // item, new text
    int answer;
    // Values afterwards; nothing: not stored.
    std::vector<std::pair<std::string, std::optional<std::string>>> expected;
};

// The expected bytes carry an explicit length because a string built from a plain literal would
// stop at the first zero: std::string("--\0", 3) keeps all three. The first case edits kind 1
// alone but also checks kind 4, so it proves that OK saves the untouched defaults too.
const ConfigureCase kConfigureCases[] = {
    {"OkMakesTheFolderAndHive",
     {},
     {{BeginFieldRow(0), "--"}},
     kConfigDialogOkRow,
     {{"BegRemKind1", std::string("--\0", 3)},
      {"EndRemKind1", std::string("\0", 1)},
      {"BegRemKind4", std::string("<!--\0", 5)},
      {"EndRemKind4", std::string("-->\0", 4)}}},
    {"OkRewritesAStoredHive",
     {{"BegRemKind3", "REM"}, {"EndRemKind2", "+/"}},
     {{EndFieldRow(1), "*/"}, {BeginFieldRow(2), ";"}},
     kConfigDialogOkRow,
     {{"BegRemKind3", std::string(";\0", 2)}, {"EndRemKind2", std::string("*/\0", 3)}}},
    {"CancelSavesNothing",
     {},
     {{BeginFieldRow(0), "--"}},
     -1,
     {{"BegRemKind1", std::nullopt}}},
};

void PrintTo(const ConfigureCase &c, std::ostream *out) { *out << c.name; }

class ConfigureHeap : public PluginHeap, public ::testing::WithParamInterface<ConfigureCase> {};

TEST_P(ConfigureHeap, DialogAndSaveAllocateNothing) {
    const ConfigureCase &c = GetParam();
    Store(c.stored);
    // This answer plays the user inside the dialog service, which runs uncounted, so the
    // allocations of SetItemText are not charged to the plug-in.
    host->scripted().dialogAnswer = [&c](FarDialogItem *items, int) {
        for (const auto &[item, text] : c.edits) SetItemText(items[item], text);
        return c.answer;
    };
    // Starts at -1 so that the 0 expected below must have been returned by Configure.
    int result = -1;
    const int64_t callsBefore = WrappedRegistryCalls();
    const int64_t allocations = HeapAllocationsDuring([&] { result = ::Configure(0); });
    EXPECT_EQ(allocations, 0) << HeapCounterKind();
    EXPECT_GT(WrappedRegistryCalls(), callsBefore) << "the settings were not read";
    EXPECT_EQ(result, 0);
    ASSERT_EQ(host->scripted().dialogCalls.size(), 1u);
    for (const auto &[name, value] : c.expected) EXPECT_EQ(Stored(name), value) << name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfigureHeap, ::testing::ValuesIn(kConfigureCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
