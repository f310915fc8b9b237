// A settings folder its user may not write, and a hive file its user may not
// read, for any user: the file layer refuses what the system refuses
// without the permission (making, removing or renaming a name in the
// folder; opening the hive), so a run as the superuser, whom permissions do
// not bind, meets the same refusals as anyone else's.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix/system_calls.h"
#include "platform/registry/hive_failure.h"
#include "platform/registry/hive_snapshot.h"
#include "platform/registry/registry_host.h"
#include "tests/registry/registry_test_support.h"

namespace registry_test {
namespace {

using namespace standin_test;

bool folderLocked = false;  // no name in the hive's folder may change
bool hiveLocked = false;    // the hive may not be opened
std::string hiveName;       // the hive's name in its folder

bool Exists(int folder, const char *name) {
    struct stat status;
    return fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) == 0;
}
int Refused() {
    errno = EACCES;
    return -1;
}
bool IsHive(const char *name) {
    const std::string given = name;
    return given == hiveName || given.ends_with("/" + hiveName);
}

int OpenAt(int folder, const char *name, int flags, mode_t mode) {
    if (hiveLocked && IsHive(name)) return Refused();
    const bool makes = (flags & O_CREAT) != 0 && ((flags & O_EXCL) != 0 || !Exists(folder, name));
    if (folderLocked && makes) return Refused();
    return quillet::posix::RealSystemCalls().openat(folder, name, flags, mode);
}
int RenameAt(int from, const char *a, int to, const char *b, unsigned flags) {
    return folderLocked ? Refused() : quillet::posix::RealSystemCalls().renameat2(from, a, to, b, flags);
}
int UnlinkAt(int folder, const char *name, int flags) {
    return folderLocked ? Refused() : quillet::posix::RealSystemCalls().unlinkat(folder, name, flags);
}

class PermissionFaultTest : public StandinTest {
protected:
    void SetUp() override {
        StandinTest::SetUp();
        layer_ = quillet::posix::RealSystemCalls();
        layer_.openat = OpenAt;
        layer_.renameat2 = RenameAt;
        layer_.unlinkat = UnlinkAt;
        quillet::posix::UseSystemCalls(&layer_);
        HiveForgetSnapshot();
        folderLocked = hiveLocked = false;
        hiveName = std::filesystem::path(hive_).filename();
    }
    void TearDown() override {
        folderLocked = hiveLocked = false;
        quillet::posix::UseSystemCalls(nullptr);
        StandinTest::TearDown();
    }
    // Every value set to `text`, as a dialog's Ok saves them.
    static ValueSet Filled(const char *text) {
        ValueSet values;
        values.fill(text);
        return values;
    }
    static QuilletRegistryFailure Taken(int step) {
        QuilletRegistryFailure failure{};
        if (QuilletRegistryTakeFailure(step, &failure) == 0) failure.reason = kHiveNoFailure;
        return failure;
    }
    quillet::posix::SystemCalls layer_{};
};

// Both when the lock file is there already and when it would have to be
// made: the save is refused with the reason, and nothing changes.
TEST_F(PermissionFaultTest, AFolderThatCannotBeWrittenRefusesTheSave) {
    for (const bool lockMade : {true, false}) {
        ASSERT_TRUE(WriteValues(Filled("old")));
        if (!lockMade) {
            ASSERT_EQ(unlink((hive_ + ".lock").c_str()), 0);
        }
        const std::string before = HiveText();
        const std::vector<std::string> entries = FolderEntries(folder_);
        Taken(kQuilletRegistryCommit);

        folderLocked = true;
        EXPECT_FALSE(WriteValues(Filled("new"))) << "lock file made: " << lockMade;
        const QuilletRegistryFailure failure = Taken(kQuilletRegistryCommit);
        EXPECT_NE(failure.reason, kHiveNoFailure);
        EXPECT_EQ(failure.error, EACCES) << failure.text;
        EXPECT_NE(std::string(failure.text).find("ermission"), std::string::npos) << failure.text;
        folderLocked = false;

        EXPECT_EQ(HiveText(), before);
        EXPECT_EQ(FolderEntries(folder_), entries) << "a name left behind";
        EXPECT_EQ(ReadValues()[0], "old");
    }
}

// Reads answer as for a hive that cannot be read, and the save that follows
// leaves the file alone.
TEST_F(PermissionFaultTest, AHiveThatCannotBeReadIsReportedAndKept) {
    ASSERT_TRUE(WriteValues(Filled("kept")));
    const std::string before = HiveText();
    HiveForgetSnapshot();
    Taken(kQuilletRegistryRead);

    hiveLocked = true;
    EXPECT_EQ(Query(HKEY_CURRENT_USER, "V").status, ERROR_BADDB);
    const QuilletRegistryFailure failure = Taken(kQuilletRegistryRead);
    EXPECT_EQ(failure.error, EACCES) << failure.text;
    EXPECT_FALSE(WriteValues(Filled("new")));
    hiveLocked = false;

    EXPECT_EQ(HiveText(), before);
    EXPECT_EQ(ReadValues()[0], "kept");
}

}  // namespace
}  // namespace registry_test
