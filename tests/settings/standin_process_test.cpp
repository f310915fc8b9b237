// Several processes on one hive: savers that run at once all keep their
// values, and a saver killed at any moment leaves a whole hive behind.
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <string>
#include <vector>

#include "tests/settings/standin_fixture.h"

namespace standin_test {
namespace {

class StandinProcessTest : public StandinTest {};

const char kKey[] = "Software\\Quillet";

// Built by appending: GCC 12 at -O3 misreads "literal" + std::string&& as an
// overlapping copy (-Wrestrict).
std::string ValueName(int saver, int round) {
    std::string name = "S";
    name += std::to_string(saver);
    name += 'R';
    name += std::to_string(round);
    return name;
}

TEST_F(StandinProcessTest, SaversRunningAtOnceAllKeepTheirValues) {
    constexpr int kSavers = 4;
    constexpr int kRounds = 15;
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> savers;
    for (int saver = 0; saver < kSavers; ++saver) {
        savers.push_back(Spawn([&, saver] {
            close(gate[1]);
            char go;
            if (read(gate[0], &go, 1) != 0) return 2;  // all start when the gate closes
            for (int round = 0; round < kRounds; ++round) {
                const std::string name = ValueName(saver, round);
                if (Store(kKey, name.c_str(), REG_SZ, TextBytes(name)) != ERROR_SUCCESS) return 1;
            }
            return 0;
        }));
    }
    close(gate[0]);
    close(gate[1]);
    for (pid_t saver : savers) EXPECT_EQ(WaitForExit(saver), 0);

    const auto content = ParseHive(HiveText());
    ASSERT_TRUE(content.has_value());
    const auto &values = content->at("hkey_current_user\\software\\quillet");
    EXPECT_EQ(values.size(), static_cast<size_t>(kSavers * kRounds));
    for (int saver = 0; saver < kSavers; ++saver)
        for (int round = 0; round < kRounds; ++round) {
            std::string name = ValueName(saver, round);
            const HiveValue expected{REG_SZ, TextBytes(name)};
            for (char &c : name) c = static_cast<char>(std::tolower(c));
            const auto found = values.find(name);
            ASSERT_NE(found, values.end()) << name;
            EXPECT_EQ(found->second, expected);
        }
}

// The blob of save number n: n in its first four bytes, then n's low byte.
Bytes Blob(uint32_t n) {
    Bytes blob(200000, static_cast<unsigned char>(n));
    for (int i = 0; i < 4; ++i) blob[i] = static_cast<unsigned char>(n >> (8 * i));
    return blob;
}

TEST_F(StandinProcessTest, ASaverKilledMidwayLeavesTheOldHiveOrTheNew) {
    ASSERT_EQ(Store("Software\\Other", "Keep", REG_SZ, TextBytes("kept")), ERROR_SUCCESS);
    uint32_t next = 1;
    for (int round = 0; round < 6; ++round) {
        const pid_t saver = Spawn([next] {
            for (uint32_t n = next;; ++n)
                if (Store(kKey, "Blob", REG_BINARY, Blob(n)) != ERROR_SUCCESS) return 1;
        });
        // Read all the while: every reader sees a whole hive.
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(20 + 25 * round);
        while (std::chrono::steady_clock::now() < until) {
            OpenKey other;
            ASSERT_EQ(Open(HKEY_CURRENT_USER, "Software\\Other", &other.key), ERROR_SUCCESS);
            ASSERT_EQ(Query(other.key, "Keep").data, TextBytes("kept"));
        }
        ASSERT_EQ(kill(saver, SIGKILL), 0);
        EXPECT_EQ(WaitForExit(saver), -1);

        const auto content = ParseHive(HiveText());
        ASSERT_TRUE(content.has_value()) << "round " << round;
        EXPECT_EQ(content->at("hkey_current_user\\software\\other").at("keep").data,
                  TextBytes("kept"));
        const auto ours = content->find("hkey_current_user\\software\\quillet");
        if (ours == content->end() || !ours->second.count("blob")) continue;  // none saved yet
        const Bytes &blob = ours->second.at("blob").data;
        ASSERT_EQ(blob.size(), Blob(0).size());
        const uint32_t n = blob[0] | blob[1] << 8 | blob[2] << 16 | static_cast<uint32_t>(blob[3]) << 24;
        EXPECT_GE(n, next - 1);
        EXPECT_EQ(blob, Blob(n));
        next = n + 1;
    }
    EXPECT_GT(next, 1u) << "no save finished before a kill";
    // A temporary file a kill left does not get in the way of the next save,
    // which clears it away.
    ASSERT_EQ(Store(kKey, "After", REG_SZ, TextBytes("fine")), ERROR_SUCCESS);
    EXPECT_EQ(FolderEntries(folder_),
              (std::vector<std::string>{"registry.reg", "registry.reg.lock"}));
    OpenKey key;
    ASSERT_EQ(Open(HKEY_CURRENT_USER, kKey, &key.key), ERROR_SUCCESS);
    EXPECT_EQ(Query(key.key, "After").data, TextBytes("fine"));
}

}  // namespace
}  // namespace standin_test
