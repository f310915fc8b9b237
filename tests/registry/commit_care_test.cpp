// The file stays the user's: a commit keeps the hive's owner, group and
// mode, keeps a link in the hive's place and replaces what it leads to, and
// in a folder others can write trusts no name it did not make; the new hive
// is on disk before it takes the name, and the folder after.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/posix/system_calls.h"
#include "platform/registry/hive_failure.h"
#include "platform/registry/registry_host.h"
#include "tests/support/durability_steps.h"
#include "tests/registry/registry_test_support.h"

namespace registry_test {
namespace {

using namespace standin_test;

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

class CommitCareTest : public StandinTest {
protected:
    static struct stat StatusOf(const std::string &path) {
        struct stat status {};
        lstat(path.c_str(), &status);
        return status;
    }
    static bool Save(const std::string &text) {
        QuilletRegistryBeginBatch();
        ValueSet values = ReadValues();
        values[0] = text;
        WriteValues(values);
        return QuilletRegistryCommitBatch() == 1;
    }
    static int TakenCommitReason() {
        QuilletRegistryFailure failure{};
        return QuilletRegistryTakeFailure(kQuilletRegistryCommit, &failure) != 0 ? failure.reason
                                                                                : kHiveNoFailure;
    }
};

// The first hive and each one after reach the disk before they take the
// hive's name, and the folder after, so that a crash leaves the old hive or
// the new one.
TEST_F(CommitCareTest, TheNewHiveIsSyncedBeforeItsNameAndTheFolderAfter) {
    const quillet::posix::SystemCalls calls =
        quillet::testing::RecordingDurability(quillet::posix::RealSystemCalls());
    quillet::posix::UseSystemCalls(&calls);
    for (const char *text : {"first", "second"}) {
        SCOPED_TRACE(text);
        quillet::testing::ForgetDurabilitySteps();
        EXPECT_TRUE(Save(text));
        EXPECT_EQ(quillet::testing::DurabilitySteps(),
                  (std::vector<std::string>{"file synced", "named", "folder synced"}));
    }
    quillet::posix::UseSystemCalls(nullptr);
    EXPECT_EQ(ReadValues()[0], "second");
}

TEST_F(CommitCareTest, TheHiveKeepsItsOwnerGroupAndMode) {
    ASSERT_TRUE(Save("first"));
    if (geteuid() == 0) {
        ASSERT_EQ(chown(hive_.c_str(), kNobody, kNogroup), 0);
    }
    ASSERT_EQ(chmod(hive_.c_str(), 0640), 0);
    const struct stat before = StatusOf(hive_);
    ASSERT_TRUE(Save("second"));
    const struct stat after = StatusOf(hive_);
    EXPECT_NE(after.st_ino, before.st_ino) << "replaced";
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadValues()[0], "second");
}

// The superuser saving with a user's settings place (sudo keeping HOME)
// leaves files the user can still read and save.
TEST_F(CommitCareTest, FilesTheSuperuserMakesGoToTheFoldersOwner) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser";
    ASSERT_EQ(chown(folder_.c_str(), kNobody, kNogroup), 0);
    ScopedVariable place("QUILLET_REGISTRY", (folder_ + "/made/registry.reg").c_str());
    ASSERT_TRUE(Save("by root"));
    for (const std::string made : {"/made", "/made/registry.reg", "/made/registry.reg.lock"}) {
        const struct stat status = StatusOf(folder_ + made);
        EXPECT_EQ(status.st_uid, kNobody) << made;
        EXPECT_EQ(status.st_gid, kNogroup) << made;
    }
}

TEST_F(CommitCareTest, ALinkInTheHivesPlaceIsKeptAndItsTargetReplaced) {
    ASSERT_EQ(mkdir((folder_ + "/real").c_str(), 0700), 0);
    const std::string target = folder_ + "/real/settings.reg";
    ASSERT_EQ(symlink("real/settings.reg", hive_.c_str()), 0);
    for (const char *text : {"made through the link", "saved again"}) {
        ASSERT_TRUE(Save(text));
        EXPECT_TRUE(S_ISLNK(StatusOf(hive_).st_mode));
        EXPECT_EQ(ValuesInFile(ReadFile(target))[0], text);
    }
    // The lock goes beside the file that is replaced.
    EXPECT_EQ(FolderEntries(folder_ + "/real"),
              (std::vector<std::string>{"settings.reg", "settings.reg.lock"}));
    EXPECT_EQ(FolderEntries(folder_), (std::vector<std::string>{"real", "registry.reg"}));
}

// In a folder anyone can write (as /tmp), a temporary name is never one a
// writer could have planted, and no temporary is left behind.
TEST_F(CommitCareTest, InASharedFolderTheTemporaryNameIsFreshEachTime) {
    ASSERT_EQ(chmod(folder_.c_str(), 01777), 0);
    // A link planted where the private folder's temporary would go.
    ASSERT_EQ(symlink("planted", (hive_ + ".tmp").c_str()), 0);
    ASSERT_TRUE(Save("shared"));
    EXPECT_EQ(ReadValues()[0], "shared");
    EXPECT_FALSE(Exists(folder_ + "/planted"));
    EXPECT_EQ(FolderEntries(folder_),
              (std::vector<std::string>{"registry.reg", "registry.reg.lock", "registry.reg.tmp"}));
}

// In such a folder a link someone else made is not followed: it could lead
// the superuser's save anywhere.
TEST_F(CommitCareTest, InASharedFolderAnotherUsersLinkIsNotFollowed) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to make a link of another user's";
    ASSERT_EQ(chmod(folder_.c_str(), 01777), 0);
    const std::string elsewhere = folder_ + "/elsewhere.reg";
    ASSERT_EQ(symlink(elsewhere.c_str(), hive_.c_str()), 0);
    ASSERT_EQ(lchown(hive_.c_str(), kNobody, kNogroup), 0);
    EXPECT_FALSE(Save("refused"));
    EXPECT_EQ(TakenCommitReason(), kHiveLinkRefused);
    EXPECT_FALSE(Exists(elsewhere));
    // The user's own link is followed.
    ASSERT_EQ(lchown(hive_.c_str(), 0, 0), 0);
    EXPECT_TRUE(Save("followed"));
    EXPECT_EQ(ValuesInFile(ReadFile(elsewhere))[0], "followed");
}

// A link leads a save only to a file of the link's owner: the superuser's
// save through a user's link never writes, or makes, a file of its own.
TEST_F(CommitCareTest, ALinkToAFileOfAnotherOwnerIsNotWrittenThrough) {
    if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to make files of two owners";
    const std::string rootsFile = folder_ + "/roots.reg";
    const std::string nobodysFile = folder_ + "/nobodys.reg";
    const std::string notYetMade = folder_ + "/new.reg";
    WriteFile(rootsFile, "");
    ASSERT_EQ(chmod(rootsFile.c_str(), 0600), 0);
    WriteFile(nobodysFile, "");
    ASSERT_EQ(chown(nobodysFile.c_str(), kNobody, kNogroup), 0);
    const struct {
        const std::string &target;
        bool written;
    } kCases[] = {{rootsFile, false}, {notYetMade, false}, {nobodysFile, true}};
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.target);
        unlink(hive_.c_str());
        ASSERT_EQ(symlink(c.target.c_str(), hive_.c_str()), 0);
        ASSERT_EQ(lchown(hive_.c_str(), kNobody, kNogroup), 0);
        EXPECT_EQ(Save("through the link"), c.written);
        if (c.written) {
            EXPECT_EQ(ValuesInFile(ReadFile(c.target))[0], "through the link");
            EXPECT_EQ(StatusOf(c.target).st_uid, kNobody);
        } else {
            EXPECT_EQ(TakenCommitReason(), kHiveLinkToOthersFile);
            EXPECT_EQ(Exists(c.target) ? ReadFile(c.target) : "", "");
        }
    }
    EXPECT_FALSE(Exists(notYetMade));
}

// Like an in-place edit: the name gets the new file, and what the other
// hard links keep is told.
TEST_F(CommitCareTest, AHardLinkedHiveIsSavedAndTheOtherLinksAreToldOf) {
    ASSERT_TRUE(Save("before"));
    QuilletRegistryFailure notice{};
    EXPECT_EQ(QuilletRegistryTakeFailure(kQuilletRegistryNotice, &notice), 0) << notice.text;
    const std::string other = folder_ + "/other.reg";
    ASSERT_EQ(link(hive_.c_str(), other.c_str()), 0);
    ASSERT_TRUE(Save("after"));
    ASSERT_EQ(QuilletRegistryTakeFailure(kQuilletRegistryNotice, &notice), 1);
    EXPECT_EQ(notice.reason, kHiveOtherLinksKeepOld);
    EXPECT_EQ(std::string(notice.path), hive_);
    EXPECT_EQ(ValuesInFile(ReadFile(hive_))[0], "after");
    EXPECT_EQ(ValuesInFile(ReadFile(other))[0], "before");
}

// The flags chattr sets stay on the file that replaces the hive.
TEST_F(CommitCareTest, TheHiveKeepsItsInodeFlags) {
    ASSERT_TRUE(Save("first"));
    constexpr int kFlags = FS_SYNC_FL | FS_NODUMP_FL | FS_NOATIME_FL;
    const auto flagsOf = [&] {
        const int fd = open(hive_.c_str(), O_RDONLY | O_CLOEXEC);
        int flags = -1;
        if (fd < 0 || ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) flags = -1;
        if (fd >= 0) close(fd);
        return flags;
    };
    int flags = flagsOf();
    const int fd = open(hive_.c_str(), O_RDONLY | O_CLOEXEC);
    flags |= kFlags;
    const bool settable = flags >= 0 && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    if (!settable) GTEST_SKIP() << "the file system here takes no such flags";
    ASSERT_TRUE(Save("second"));
    EXPECT_EQ(flagsOf() & kFlags, kFlags);
    QuilletRegistryFailure notice{};
    EXPECT_EQ(QuilletRegistryTakeFailure(kQuilletRegistryNotice, &notice), 0) << notice.text;
    EXPECT_EQ(ValuesInFile(ReadFile(hive_))[0], "second");
}

TEST_F(CommitCareTest, ALockFileThatIsALinkIsRefusedAndNothingMadeWhereItLeads) {
    const std::string planted = folder_ + "/planted";
    ASSERT_EQ(symlink(planted.c_str(), (hive_ + ".lock").c_str()), 0);
    EXPECT_FALSE(Save("refused"));
    EXPECT_EQ(TakenCommitReason(), kHiveLockUnusable);
    EXPECT_FALSE(Exists(planted));
    EXPECT_FALSE(Exists(hive_));
}

}  // namespace
}  // namespace registry_test
