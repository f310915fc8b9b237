// The parsed hive is kept while its file is unchanged, and a commit whose
// file operations fail midway keeps the old hive. A file layer of the test's
// own counts reads and fails chosen operations.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// The test's system-call table is filled with plain functions, so they share state with the tests
// through these variables: a counter that grows with each pread and four switches that each make
// one operation fail. SetUp copies the real table, overrides five entries, installs the copy, then
// drops the parsed hive and clears the variables. The tests write through the eight-value helpers
// and judge the outcome by the counter, the hive text and the folder's entries. TearDown withdraws
// the table before the base fixture's own teardown runs.
int reads = 0;
bool failSync = false;
bool failRename = false;
bool failWriterClose = false;  // the close of a descriptor open to write
bool failRandom = false;

ssize_t CountedRead(int fd, void *buffer, size_t count, off_t offset) {
    // One parse may take several preads, so tests compare this count with an earlier one instead
    // of expecting a fixed number.
    ++reads;
    return quillet::posix::RealSystemCalls().pread(fd, buffer, count, offset);
}
int FailingSync(int fd) {
    if (failSync) {
        errno = EIO;
        return -1;
    }
    return quillet::posix::RealSystemCalls().fsync(fd);
}
int FailingRename(int from, const char *a, int to, const char *b, unsigned flags) {
    if (failRename) {
        errno = EXDEV;
        return -1;
    }
    return quillet::posix::RealSystemCalls().renameat2(from, a, to, b, flags);
}

// Closed whatever is reported, as the system does.
int FailingClose(int fd) {
    // The access mode is asked for first, because a closed descriptor has none to report.
    // Read-only descriptors close normally even while the switch is on.
    const bool writer = (fcntl(fd, F_GETFL) & O_ACCMODE) == O_WRONLY;
    const int closed = quillet::posix::RealSystemCalls().close(fd);
    if (failWriterClose && writer) {
        errno = EIO;
        return -1;
    }
    return closed;
}
ssize_t FailingRandom(void *bytes, size_t count, unsigned flags) {
    if (failRandom) {
        errno = ENOSYS;
        return -1;
    }
    return quillet::posix::RealSystemCalls().getrandom(bytes, count, flags);
}

class SnapshotTest : public StandinTest {
protected:
    void SetUp() override {
        StandinTest::SetUp();
        layer_ = quillet::posix::RealSystemCalls();
        layer_.pread = CountedRead;
        layer_.fsync = FailingSync;
        layer_.renameat2 = FailingRename;
        layer_.close = FailingClose;
        layer_.getrandom = FailingRandom;
        quillet::posix::UseSystemCalls(&layer_);
        // Dropping the parsed hive makes the first read of a test go through the counted pread,
        // whatever an earlier test left behind.
        HiveForgetSnapshot();
        reads = 0;
        failSync = failRename = failWriterClose = failRandom = false;
    }
    void TearDown() override {
        quillet::posix::UseSystemCalls(nullptr);
        StandinTest::TearDown();
    }
    quillet::posix::SystemCalls layer_{};
};

TEST_F(SnapshotTest, AnUnchangedHiveIsParsedOnce) {
    ValueSet values;
    values.fill("v");
    ASSERT_TRUE(WriteValues(values));
    ASSERT_EQ(ReadValues(), values);
    const int afterFirst = reads;
    for (int i = 0; i < 16; ++i) ASSERT_EQ(ReadValues(), values);
    EXPECT_EQ(reads, afterFirst) << "read again though unchanged";

    // Another process's save is seen at once.
    ASSERT_EQ(WaitForExit(Spawn([] {
                  // The write runs in the other process, so the counter here rises only when this
                  // process reads the hive again.
                  ValueSet other;
                  other.fill("w");
                  return WriteValues(other) ? 0 : 1;
              })),
              0);
    ValueSet other;
    other.fill("w");
    EXPECT_EQ(ReadValues(), other);
    EXPECT_GT(reads, afterFirst);
}

TEST_F(SnapshotTest, AHiveChangedInPlaceIsReadAfresh) {
    ValueSet values;
    values.fill("a");
    ASSERT_TRUE(WriteValues(values));
    ASSERT_EQ(ReadValues()[0], "a");
    // The same size, the same inode: only the times tell.
    std::string text = HiveText();
    // A match is turned into "b" before the search resumes at the same place, so it cannot match
    // twice. A line such as "Value1"="a" keeps its length.
    for (size_t at = text.find("\"a\""); at != std::string::npos; at = text.find("\"a\"", at))
        text[at + 1] = 'b';
    // Without O_TRUNC the bytes are replaced where they are; truncating or renaming would change
    // more than the times.
    const int fd = open(hive_.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
    close(fd);
    EXPECT_EQ(ReadValues()[0], "b");
}

TEST_F(SnapshotTest, ACommitFailingMidwayKeepsTheOldHive) {
    ValueSet values;
    values.fill("old");
    ASSERT_TRUE(WriteValues(values));
    const std::string before = HiveText();
    // A fresh temporary name is drawn only in a folder others can write.
    const struct {
        bool *fault;
        mode_t folderMode;
    } kFaults[] = {{&failSync, 0700},        {&failRename, 0700}, {&failWriterClose, 0700},
                   {&failWriterClose, 0770}, {&failRandom, 0770}};
    for (const auto &[fault, folderMode] : kFaults) {
        ASSERT_EQ(chmod(folder_.c_str(), folderMode), 0);
        *fault = true;
        // Inside the batch WriteValues still succeeds although the fault is already on; the
        // failure surfaces only when the commit returns 0.
        QuilletRegistryBeginBatch();
        ValueSet next = values;
        next[3] = "new";
        ASSERT_TRUE(WriteValues(next));
        EXPECT_EQ(QuilletRegistryCommitBatch(), 0);
        *fault = false;
        QuilletRegistryFailure failure{};
        ASSERT_EQ(QuilletRegistryTakeFailure(kQuilletRegistryCommit, &failure), 1);
        EXPECT_EQ(failure.reason, kHiveCannotWrite);
        EXPECT_EQ(HiveText(), before);
        // The temporary file must be gone after each kind of failure, leaving just the hive and
        // its lock.
        EXPECT_EQ(FolderEntries(folder_),
                  (std::vector<std::string>{"registry.reg", "registry.reg.lock"}));
    }
}

}  // namespace
}  // namespace registry_test
