// Saves that cannot be made: each one reports a failure, leaves the hive as
// it was and leaves no temporary file behind.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/settings/standin_fixture.h"

namespace standin_test {
namespace {

class StandinWriteFailureTest : public StandinTest {
  protected:
    const std::string kept_ = "REGEDIT4\n\n[HKEY_CURRENT_USER\\K]\n\"V\"=\"old\"\n";

    void ExpectSaveFails() {
        EXPECT_NE(Store("K", "V", REG_SZ, TextBytes("new")), ERROR_SUCCESS);
        EXPECT_NE(Store("Fresh", "V", REG_SZ, TextBytes("new")), ERROR_SUCCESS);
        EXPECT_NE(SetText(HKEY_CURRENT_USER, "V", "new"), ERROR_SUCCESS);
    }
};

TEST_F(StandinWriteFailureTest, AFolderInTheHivesPlace) {
    ASSERT_EQ(mkdir(hive_.c_str(), 0700), 0);
    OpenKey key;
    EXPECT_EQ(Open(HKEY_CURRENT_USER, "K", &key.key), ERROR_BADDB);
    EXPECT_EQ(Query(HKEY_CURRENT_USER, "V").status, ERROR_BADDB);
    ExpectSaveFails();
    EXPECT_TRUE(FolderEntries(hive_).empty());
    EXPECT_EQ(FolderEntries(folder_), (std::vector<std::string>{"registry.reg"}));
}

TEST_F(StandinWriteFailureTest, AFileInTheFoldersPlace) {
    const std::string file = folder_ + "/plain";
    WriteFile(file, "not a folder");
    ScopedVariable registry("QUILLET_REGISTRY", (file + "/registry.reg").c_str());
    OpenKey key;
    EXPECT_EQ(Open(HKEY_CURRENT_USER, "K", &key.key), ERROR_FILE_NOT_FOUND);
    ExpectSaveFails();
    EXPECT_EQ(ReadFile(file), "not a folder");
}

TEST_F(StandinWriteFailureTest, AFolderThatCannotBeWritten) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    SetHiveText(kept_);
    ASSERT_EQ(Store("K", "V", REG_SZ, TextBytes("old")), ERROR_SUCCESS);  // makes the lock file
    const std::string before = HiveText();
    ASSERT_EQ(chmod(folder_.c_str(), 0500), 0);
    ExpectSaveFails();
    chmod(folder_.c_str(), 0700);
    EXPECT_EQ(HiveText(), before);
}

// A file size limit makes writes fail as a full disk does.
TEST_F(StandinWriteFailureTest, ADiskThatFillsUp) {
    SetHiveText(kept_);
    const pid_t child = Spawn([] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        const LONG status = Store("K", "Big", REG_BINARY, Bytes(16384, 0xab));
        return status == ERROR_SUCCESS ? 1 : 0;
    });
    EXPECT_EQ(WaitForExit(child), 0);
    EXPECT_EQ(HiveText(), kept_);
    EXPECT_EQ(FolderEntries(folder_), (std::vector<std::string>{"registry.reg", "registry.reg.lock"}));
    EXPECT_EQ(Store("K", "Big", REG_BINARY, Bytes(16384, 0xab)), ERROR_SUCCESS);  // room again
}

}  // namespace
}  // namespace standin_test
