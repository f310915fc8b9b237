// Failures the library records for the host: why a read or a commit did not
// happen, with the hive's path; nothing written in the hive's place, and a
// held lock waited for once per commit.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "platform/registry/hive_failure.h"
#include "platform/registry/registry_host.h"
#include "tests/registry/registry_test_support.h"

namespace registry_test {
namespace {

using namespace standin_test;
using namespace std::chrono_literals;

// Runs whole batches against settings places that are broken, full or locked, then reads back what
// the library recorded for the host. Each test arranges the trouble, saves through SaveInBatch,
// and takes the read and commit records with Taken, which empties a record as it hands it over.
// Records from one run must not reach the next, so they are cleared once the base fixture is up.
// Size limits and held locks live in child processes, which leaves the test process free of them.
class FailureRecordTest : public StandinTest {
protected:
    void SetUp() override {
        StandinTest::SetUp();
        Forget();
    }
    static void Forget() {
        QuilletRegistryFailure ignored{};
        QuilletRegistryTakeFailure(kQuilletRegistryRead, &ignored);
        QuilletRegistryTakeFailure(kQuilletRegistryCommit, &ignored);
    }
    // Reads and saves the eight values in one batch, as the host runs a dialog.
    static bool SaveInBatch(const std::string &text) {
        QuilletRegistryBeginBatch();
        ValueSet values = ReadValues();
        values.fill(text);
        // The result is dropped because the commit decides whether the values reached the file; it
        // has to run even after a refused write, to end the batch and leave the commit record.
        WriteValues(values);
        return QuilletRegistryCommitBatch() == 1;
    }
    static std::optional<QuilletRegistryFailure> Taken(int step) {
        QuilletRegistryFailure failure{};
        if (QuilletRegistryTakeFailure(step, &failure) == 0) return std::nullopt;
        return failure;
    }
};

// `read` and `commit` are separate because a place can be readable yet impossible to save to.
// `error` is the errno expected in the commit record, 0 where it carries none.
struct FailureCase {
    const char *name;
    std::function<void(const std::string &folder, const std::string &hive)> arrange;
    std::optional<HiveFailureReason> read;  // nothing: the read went through
    HiveFailureReason commit;
    int error;
};

TEST_F(FailureRecordTest, EachFailureIsRecordedWithItsReason) {
    const FailureCase cases[] = {
        {"unparsable hive",
         [](const std::string &, const std::string &hive) { WriteFile(hive, "REGEDIT5\n"); },
         kHiveMalformedFile, kHiveMalformedFile, 0},
        {"folder in the hive's place",
         [](const std::string &, const std::string &hive) { mkdir(hive.c_str(), 0700); },
         kHiveNotAFile, kHiveNotAFile, 0},
        {"file in the folder's place",
         [](const std::string &folder, const std::string &) {
             WriteFile(folder + "/plain", "x");
             // ENOTDIR comes from a plain file standing where the path needs a folder. The read
             // still goes through; only the save is refused.
             setenv("QUILLET_REGISTRY", (folder + "/plain/registry.reg").c_str(), 1);
         },
         std::nullopt, kHiveFolderUnusable, ENOTDIR},
        {"lock file a link",
         [](const std::string &folder, const std::string &hive) {
             // The link dangles, so a lock made through it would create `planted`, which the check
             // at the end of the loop looks for.
             symlink((folder + "/planted").c_str(), (hive + ".lock").c_str());
         },
         std::nullopt, kHiveLockUnusable, ELOOP},
        {"lock file a FIFO",
         [](const std::string &, const std::string &hive) {
             // Opening one end of a FIFO can block until the other is opened, so this row would
             // also show a save that hangs.
             mkfifo((hive + ".lock").c_str(), 0600);
         },
         std::nullopt, kHiveLockUnusable, 0},
        {"no place",
         [](const std::string &, const std::string &) {
             unsetenv("QUILLET_REGISTRY");
             unsetenv("XDG_CONFIG_HOME");
             unsetenv("HOME");
         },
         kHiveNoPlace, kHiveNoPlace, 0},
    };
    for (const FailureCase &c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has already run SetUp once and will run TearDown after the last case, so this
        // order keeps them paired: six cases give seven of each.
        TearDown();
        SetUp();
        c.arrange(folder_, hive_);
        const std::string before = Exists(hive_) ? HiveText() : "";
        char located[kQuilletRegistryPathSize] = "";
        // Asked after `arrange`, which may move the place through the environment; `hive_` would
        // then be the wrong path to expect.
        QuilletRegistryLocation(located, sizeof located);

        EXPECT_FALSE(SaveInBatch("new"));
        const auto read = Taken(kQuilletRegistryRead);
        ASSERT_EQ(read.has_value(), c.read.has_value());
        if (read) {
            EXPECT_EQ(read->reason, *c.read) << read->text;
        }
        const auto commit = Taken(kQuilletRegistryCommit);
        ASSERT_TRUE(commit.has_value());
        EXPECT_EQ(commit->reason, c.commit) << commit->text;
        EXPECT_EQ(commit->error, c.error) << commit->text;
        EXPECT_STREQ(commit->path, located);
        EXPECT_NE(std::string(commit->text), "");
        EXPECT_FALSE(Taken(kQuilletRegistryCommit).has_value()) << "taking clears it";
        if (!before.empty()) {
            EXPECT_EQ(HiveText(), before);
        }
        EXPECT_FALSE(Exists(folder_ + "/planted"));
    }
}

// A file size limit makes writes fail as a full disk does.
TEST_F(FailureRecordTest, AFullDiskIsRecordedAndTheOldHiveKept) {
    ASSERT_TRUE(WriteValues(ValueSet{}));
    const std::string before = HiveText();
    // The limit is set in a child because an ordinary process cannot raise a lowered hard limit
    // again, and later tests would inherit it.
    const int status = WaitForExit(Spawn([] {
        // By default SIGXFSZ kills the process; ignored, it lets the write fail with EFBIG.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1024, 1024};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        // Eight texts of 400 characters need at least 3200 bytes, well over the 1024 allowed.
        if (SaveInBatch(std::string(400, 'x'))) return 3;
        const auto commit = Taken(kQuilletRegistryCommit);
        return commit && commit->reason == kHiveCannotWrite && commit->error == EFBIG ? 0 : 1;
    }));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(HiveText(), before);
    EXPECT_EQ(FolderEntries(folder_), (std::vector<std::string>{"registry.reg", "registry.reg.lock"}));
}

// One wait per commit, not per value: eight values fail together after
// the one wait.
TEST_F(FailureRecordTest, AHeldLockFailsTheCommitAfterOneWait) {
    ASSERT_TRUE(WriteValues(ValueSet{}));
    const std::string before = HiveText();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = Spawn([this, &ready] {
        // Opened without O_CREAT: the lock file must already be there from the save above.
        const int lock = open((hive_ + ".lock").c_str(), O_RDONLY | O_CLOEXEC);
        if (lock < 0 || flock(lock, LOCK_EX) != 0 || write(ready[1], "L", 1) != 1) return 1;
        for (;;) pause();
    });
    char taken = 0;
    // The byte is sent only once the lock is held, so the save below cannot get in first.
    ASSERT_EQ(read(ready[0], &taken, 1), 1);
    const auto start = std::chrono::steady_clock::now();
    const bool saved = SaveInBatch("new");
    const auto waited = std::chrono::steady_clock::now() - start;
    kill(holder, SIGKILL);
    // Reaping the holder ensures its lock is gone before the last save tries again.
    WaitForExit(holder);
    close(ready[0]);
    close(ready[1]);

    EXPECT_FALSE(saved);
    EXPECT_GE(waited, 2500ms);
    // Waiting at least 2.5 s for each of eight values would take 20 s, far past this bound.
    EXPECT_LT(waited, 6s);
    const auto commit = Taken(kQuilletRegistryCommit);
    ASSERT_TRUE(commit.has_value());
    EXPECT_EQ(commit->reason, kHiveLockBusy);
    EXPECT_NE(std::string(commit->text).find("lock"), std::string::npos) << commit->text;
    EXPECT_EQ(HiveText(), before);
    EXPECT_TRUE(SaveInBatch("later")) << "the lock is free again";
}

}  // namespace
}  // namespace registry_test
