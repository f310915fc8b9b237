// Saves that cannot be made: each one reports a failure, leaves the hive as
// it was and leaves no temporary file behind.
#include <grp.h>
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

// Permissions do not bind the superuser, so the saves run in a child that
// gives up root for an unprivileged user first; the hive and its lock are
// open to that user, the folder is not. (tests/registry/ has the same case
// by fault injection, which needs no second user.)
TEST_F(StandinWriteFailureTest, AFolderThatCannotBeWritten) {
    constexpr int kCannotDropRoot = 77;
    constexpr int kFolderOutOfReach = 78;
    SetHiveText(kept_);
    ASSERT_EQ(Store("K", "W", REG_SZ, TextBytes("made")), ERROR_SUCCESS);  // makes the lock file
    const std::string before = HiveText();
    ASSERT_EQ(chmod(hive_.c_str(), 0666), 0);
    ASSERT_EQ(chmod((hive_ + ".lock").c_str(), 0666), 0);
    ASSERT_EQ(chmod(folder_.c_str(), 0555), 0);
    const int status = WaitForExit(Spawn([this] {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            return kCannotDropRoot;
        if (access(hive_.c_str(), R_OK | W_OK) != 0) return kFolderOutOfReach;
        const bool refused = Store("K", "V", REG_SZ, TextBytes("new")) != ERROR_SUCCESS &&
                             Store("Fresh", "V", REG_SZ, TextBytes("new")) != ERROR_SUCCESS &&
                             SetText(HKEY_CURRENT_USER, "V", "new") != ERROR_SUCCESS;
        return refused ? 0 : 1;
    }));
    ASSERT_EQ(chmod(folder_.c_str(), 0700), 0);
    if (status == kCannotDropRoot) GTEST_SKIP() << "cannot give up root here";
    if (status == kFolderOutOfReach) GTEST_SKIP() << "the test folder is out of an unprivileged user's reach";
    EXPECT_EQ(status, 0) << "a save went through";
    EXPECT_EQ(HiveText(), before);
    EXPECT_EQ(FolderEntries(folder_), (std::vector<std::string>{"registry.reg", "registry.reg.lock"}));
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
