// Saves through the plug-in's own path (the configuration dialog's Ok, the
// settings store, the registry stand-in) while something around the hive
// file is wrong: a full disk, a folder that cannot be written, a folder in
// the hive's place, a lock that another process keeps, a saver killed
// midway. Each time nothing crashes or hangs, the hive saved before is still
// there as it was, and a save once the fault is gone goes through.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "config/config_dialog.h"
#include "plugin/entry_points.h"
#include "settings/comment_kinds.h"
#include "settings/settings_store.h"
#include "tests/settings/standin_fixture.h"
#include "tests/support/open_elsewhere.h"
#include "tests/support/scripted_host.h"

namespace {

using namespace standin_test;
using quillet::testing::ScriptedHost;
using quillet::testing::SetItemText;
using namespace std::chrono_literals;

// Begin and end marker of kinds 0 to 3.
using Markers = std::array<std::string, 2 * kCommentKindCount>;

const Markers kPrevious = {"p0", "", "p1<", ">p1", "p2", "", "p3<", ">p3"};
const Markers kNext = {"n0", "e0", "n1<", ">n1", "n2", "e2", "n3<", ">n3"};
// Saved once the fault is gone: different from both, so that the save has
// changes to write (one that changes nothing writes nothing).
const Markers kLater = {"l0", "", "l1<", ">l1", "l2", "", "l3<", ">l3"};

// Exit statuses of children that could not set up the fault.
constexpr int kCannotDropRoot = 77;
constexpr int kFolderOutOfReach = 78;

class StoreFaultTest : public StandinTest {
  protected:
    void SetUp() override {
        StandinTest::SetUp();
        SetStartupInfo(&host_.startupInfo());
        SaveThroughDialog(kPrevious);
        ASSERT_EQ(LoadedMarkers(), kPrevious);
        previousHive_ = HiveText();
    }

    // Opens the configuration dialog, types the markers and presses Ok.
    void SaveThroughDialog(const Markers &markers) {
        host_.dialogAnswer = [&markers](FarDialogItem *items, int) {
            for (int kind = 0; kind < kCommentKindCount; ++kind) {
                SetItemText(items[BeginFieldRow(kind)], markers[2 * kind]);
                SetItemText(items[EndFieldRow(kind)], markers[2 * kind + 1]);
            }
            return kConfigDialogOkRow;
        };
        EXPECT_EQ(Configure(0), 0);
    }

    static Markers LoadedMarkers() {
        Markers markers;
        for (int kind = 0; kind < kCommentKindCount; ++kind) {
            CommentKind loaded{};
            LoadCommentKind(kind, &loaded);
            markers[2 * kind] = loaded.BeginMarker;
            markers[2 * kind + 1] = loaded.EndMarker;
        }
        return markers;
    }

    // In a child: saves kNext under the fault; 0 when the child still reads
    // the previous markers afterwards.
    int SaveFailsQuietly() {
        SaveThroughDialog(kNext);
        return LoadedMarkers() == kPrevious ? 0 : 1;
    }

    void ExpectPreviousHiveKept() {
        EXPECT_EQ(HiveText(), previousHive_);
        EXPECT_EQ(FolderEntries(folder_),
                  (std::vector<std::string>{"registry.reg", "registry.reg.lock"}));
        EXPECT_EQ(LoadedMarkers(), kPrevious);
    }

    void ExpectLaterSaveGoesThrough() {
        SaveThroughDialog(kLater);
        EXPECT_EQ(LoadedMarkers(), kLater);
        EXPECT_EQ(FolderEntries(folder_),
                  (std::vector<std::string>{"registry.reg", "registry.reg.lock"}));
    }

    std::string LockPath() const { return hive_ + ".lock"; }

    ScriptedHost host_{"Software\\Host\\Plugins"};
    std::string previousHive_;
};

// The child's exit status; a child still running after `limit` is killed
// and gives -2.
int WaitWithin(pid_t child, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= until) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -2;
        }
        usleep(10000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file size limit makes the hive's writes fail as on a full disk.
TEST_F(StoreFaultTest, DiskFull) {
    const int status = WaitForExit(Spawn([this] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64, 64};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        return SaveFailsQuietly();
    }));
    EXPECT_EQ(status, 0);
    ExpectPreviousHiveKept();
    ExpectLaterSaveGoesThrough();
}

// Permission bits do not hold the superuser back, so the save runs in a
// child that gives up root for an unprivileged user first. The save stops
// where the folder is first written: at the lock file when there is none
// yet, at the temporary file when the lock file is there for everyone.
TEST_F(StoreFaultTest, FolderThatCannotBeWritten) {
    for (const bool lockOpenToAll : {true, false}) {
        SCOPED_TRACE(lockOpenToAll ? "lock file open to all" : "no lock file");
        if (lockOpenToAll)
            ASSERT_EQ(chmod(LockPath().c_str(), 0666), 0);
        else
            ASSERT_EQ(unlink(LockPath().c_str()), 0);
        ASSERT_EQ(chmod(hive_.c_str(), 0644), 0);
        ASSERT_EQ(chmod(folder_.c_str(), 0555), 0);
        const int status = WaitForExit(Spawn([this] {
            if (geteuid() == 0 &&
                (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
                return kCannotDropRoot;
            if (access(hive_.c_str(), R_OK) != 0) return kFolderOutOfReach;
            return SaveFailsQuietly();
        }));
        ASSERT_EQ(chmod(folder_.c_str(), 0700), 0);
        if (status == kCannotDropRoot) GTEST_SKIP() << "cannot give up root here";
        if (status == kFolderOutOfReach) GTEST_SKIP() << "the test folder is out of an unprivileged user's reach";
        EXPECT_EQ(status, 0);
        EXPECT_EQ(HiveText(), previousHive_);
        const auto entries = FolderEntries(folder_);
        EXPECT_EQ(std::count(entries.begin(), entries.end(), "registry.reg.tmp"), 0);
        EXPECT_EQ(LoadedMarkers(), kPrevious);
    }
    ExpectLaterSaveGoesThrough();
}

TEST_F(StoreFaultTest, FolderInTheHivesPlace) {
    const std::string moved = hive_ + ".moved";
    ASSERT_EQ(rename(hive_.c_str(), moved.c_str()), 0);
    ASSERT_EQ(mkdir(hive_.c_str(), 0700), 0);
    SaveThroughDialog(kNext);
    // The dialog showed the built-in markers: nothing could be read.
    ASSERT_FALSE(host_.dialogCalls.empty());
    EXPECT_STREQ(host_.dialogCalls.back().items[BeginFieldRow(0)].Data, "//");
    EXPECT_EQ(LoadedMarkers()[0], "//");
    EXPECT_TRUE(FolderEntries(hive_).empty());
    EXPECT_EQ(FolderEntries(folder_), (std::vector<std::string>{"registry.reg", "registry.reg.lock",
                                                                "registry.reg.moved"}));
    ASSERT_EQ(rmdir(hive_.c_str()), 0);
    ASSERT_EQ(rename(moved.c_str(), hive_.c_str()), 0);
    ExpectPreviousHiveKept();
    ExpectLaterSaveGoesThrough();
}

// Another process holds the writers' lock: a save waits for it while it is
// held for a moment, as by another saver, but not for ever: a lock that is
// never let go fails the save after a few seconds instead of hanging the
// host. One value is written, as the wait is per value.
TEST_F(StoreFaultTest, LockHeldByAnotherProcess) {
    struct Case {
        const char *name;
        int holdMilliseconds;  // 0: until killed
        bool saved;
    };
    for (const Case &c : {Case{"never let go", 0, false}, Case{"held for a moment", 300, true}}) {
        SCOPED_TRACE(c.name);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        // The moment is counted from when the saver has the lock file open,
        // so at the lock: it waits that long however late it started.
        const pid_t holder = Spawn([this, &ready, &c] {
            const int lock = open(LockPath().c_str(), O_RDWR | O_CLOEXEC);
            if (lock < 0 || flock(lock, LOCK_EX) != 0) return 1;
            if (write(ready[1], "L", 1) != 1) return 1;
            if (c.holdMilliseconds == 0)
                for (;;) pause();
            struct stat own {};
            if (fstat(lock, &own) != 0) return 1;
            const auto until = std::chrono::steady_clock::now() + 30s;
            while (!quillet::testing::OpenElsewhere(own) && std::chrono::steady_clock::now() < until)
                usleep(1000);
            usleep(static_cast<useconds_t>(c.holdMilliseconds) * 1000);
            return 0;
        });
        char taken = 0;
        ASSERT_EQ(read(ready[0], &taken, 1), 1);
        close(ready[0]);
        close(ready[1]);

        const auto start = std::chrono::steady_clock::now();
        const int status = WaitWithin(Spawn([&c] {
            WriteSettingText(HKEY_CURRENT_USER, "", "BegRemKind1", "saved");
            return LoadedMarkers()[0] == (c.saved ? "saved" : kPrevious[0]) ? 0 : 1;
        }), 30s);
        const auto waited = std::chrono::steady_clock::now() - start;
        kill(holder, SIGKILL);
        WaitForExit(holder);

        EXPECT_EQ(status, 0) << (status == -2 ? "the save hung" : "the save went wrong");
        EXPECT_GE(waited, 250ms) << "did not wait for the lock";
        if (!c.saved) ExpectPreviousHiveKept();
    }
    ExpectLaterSaveGoesThrough();
}

// A saver killed at any moment leaves every marker either as it was or as
// it was being saved, and the rest of the hive whole.
TEST_F(StoreFaultTest, SaverKilledMidway) {
    // A value elsewhere makes each save rewrite some 100 KB; the kills fall
    // at times spread over several saves.
    const Bytes ballast(30000, 0x5a);
    ASSERT_EQ(Store("Software\\Other", "Ballast", REG_BINARY, ballast), ERROR_SUCCESS);
    bool savesSeen = false;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t saver = Spawn([this] {
            for (int save = 0;; ++save) SaveThroughDialog(save % 2 == 0 ? kNext : kPrevious);
            return 0;
        });
        usleep(static_cast<useconds_t>(10000 + 37000 * round));
        ASSERT_EQ(kill(saver, SIGKILL), 0);
        EXPECT_EQ(WaitForExit(saver), -1);

        const Markers loaded = LoadedMarkers();
        for (size_t i = 0; i < loaded.size(); ++i)
            EXPECT_TRUE(loaded[i] == kPrevious[i] || loaded[i] == kNext[i]) << i << ": " << loaded[i];
        if (loaded != kPrevious) savesSeen = true;
        const auto content = ParseHive(HiveText());
        ASSERT_TRUE(content.has_value());
        EXPECT_EQ(content->at("hkey_current_user\\software\\other").at("ballast").data, ballast);
    }
    EXPECT_TRUE(savesSeen) << "every kill came before the first value was saved";
    ExpectLaterSaveGoesThrough();
}

}  // namespace
