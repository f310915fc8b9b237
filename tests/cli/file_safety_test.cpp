// -i never damages a file it was not asked to change: the file read is the
// file replaced, only regular files are replaced, and the replacement keeps
// everything about the file but its bytes.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/cli/quillet_edit_fixture.h"
#include "tests/support/open_elsewhere.h"

namespace {

using namespace quillet::testing;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

struct stat StatusOf(const std::string &path) {
    struct stat status {};
    lstat(path.c_str(), &status);
    return status;
}

// Opens the FIFO for writing once a reader has opened it, until `stop`.
int WriterOnceRead(const std::string &fifo, const std::atomic<bool> &stop) {
    while (!stop) {
        const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) return fd;
        std::this_thread::sleep_for(1ms);
    }
    return -1;
}

// The attack of a user who can write to the file's folder: the name is a
// FIFO that holds the read open while it is swapped for a link to another
// file, then feeds the text to write there.
TEST_F(QuilletEdit, ALinkSwappedInWhileReadingGetsNothing) {
    const std::string victim = folder.Write("important.conf", "root-only\n");
    chmod(victim.c_str(), 0600);
    const std::string notes = (folder.path() / "notes.txt").string();
    ASSERT_EQ(mkfifo(notes.c_str(), 0666), 0);
    std::atomic<bool> done = false;
    auto attacker = std::async(std::launch::async, [&] {
        const int fd = WriterOnceRead(notes, done);
        if (fd < 0) return;
        const std::string link = (folder.path() / ".l").string();
        symlink(victim.c_str(), link.c_str());
        rename(link.c_str(), notes.c_str());
        const std::string text = "line1\nATTACKER CONTENT\n";
        (void)!write(fd, text.data(), text.size());
        close(fd);
    });
    const ProgramResult result = Edit({"--kind", "1", "--lines", "1", "-i", notes});
    done = true;
    attacker.wait();
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(ReadBytes(victim), "root-only\n");
}

// A file renamed over the name while the edit waits for the lock is the one
// edited: the locked file is seen not to be under the name any more.
TEST_F(QuilletEdit, AFileReplacedWhileWaitingForTheLockIsTheOneEdited) {
    const std::string file = folder.Write("notes.txt", "first\n");
    const int held = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    auto edit = std::async(std::launch::async,
                           [&] { return Edit({"--kind", "1", "-i", file}); });
    // Opened, so now at the lock we hold: the swap comes while it waits.
    EXPECT_TRUE(WaitUntilOpenElsewhere(file));
    folder.Write("next", "second\n");
    ASSERT_EQ(rename((folder.path() / "next").c_str(), file.c_str()), 0);
    close(held);
    const ProgramResult result = edit.get();
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(ReadBytes(file), "//second\n");
}

TEST_F(QuilletEdit, InPlaceRefusesWhatIsNotARegularFileAndLeavesIt) {
    const fs::path base = folder.path();
    ASSERT_EQ(mkfifo((base / "fifo").c_str(), 0644), 0);
    fs::create_directory(base / "folder");
    const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (base / "socket").string();
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    std::vector<std::string> nodes = {"fifo", "folder", "socket"};
    // A device node needs root; it is the copy of /dev/null's.
    if (mknod((base / "device").c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0) {
        nodes.push_back("device");
    }
    fs::create_symlink("fifo", base / "link-to-fifo");
    nodes.push_back("link-to-fifo");

    for (const std::string &node : nodes) {
        const std::string path = (base / node).string();
        const struct stat before = StatusOf(path);
        const ProgramResult result = Edit({"--kind", "1", "-i", path});
        EXPECT_EQ(result.exitStatus, 2) << node;
        EXPECT_NE(result.err.find("not a regular file"), std::string::npos) << node << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        const struct stat after = StatusOf(path);
        EXPECT_EQ(after.st_mode, before.st_mode) << node;
        EXPECT_EQ(after.st_ino, before.st_ino) << node;
    }
    close(listening);
    if (nodes.size() == 4) GTEST_SKIP() << "no device node tried: mknod needs root";
}

// Without -i a FIFO or device is input like any other.
TEST_F(QuilletEdit, AFifoOrDeviceReadsAsPlainInput) {
    const std::string fifo = (folder.path() / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    std::atomic<bool> done = false;
    auto feeder = std::async(std::launch::async, [&] {
        const int fd = WriterOnceRead(fifo, done);
        if (fd < 0) return;
        (void)!write(fd, "a\nb\n", 4);
        close(fd);
    });
    const ProgramResult fromFifo = Edit({"--kind", "1", fifo});
    done = true;
    feeder.wait();
    EXPECT_EQ(fromFifo.exitStatus, 0) << fromFifo.err;
    EXPECT_EQ(fromFifo.out, "//a\n//b\n");

    const ProgramResult fromNull = Edit({"--kind", "1", "/dev/null"});
    EXPECT_EQ(fromNull.exitStatus, 0) << fromNull.err;
    EXPECT_EQ(fromNull.err, "");
}

// Owner and group, setuid/setgid/sticky, extended attributes and ACLs.
TEST_F(QuilletEdit, InPlaceKeepsOwnerModeBitsAndAttributes) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a file another owner needs root";
    for (const mode_t mode : {02755, 04750, 01777, 06711}) {
        const std::string file = folder.Write("tool", "a\n");
        ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
        ASSERT_EQ(chmod(file.c_str(), mode), 0);
        const bool userAttributes = setxattr(file.c_str(), "user.note", "kept", 4, 0) == 0;
        const ProgramResult result = Edit({"--kind", "1", "-i", file});
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(ReadBytes(file), "//a\n");
        const struct stat after = StatusOf(file);
        EXPECT_EQ(after.st_mode & 07777, mode) << std::oct << mode;
        EXPECT_EQ(after.st_uid, 65534u);
        EXPECT_EQ(after.st_gid, 65534u);
        if (userAttributes) {
            char value[8] = {};
            EXPECT_EQ(getxattr(file.c_str(), "user.note", value, sizeof value), 4);
            EXPECT_STREQ(value, "kept");
        }
        fs::remove(file);
    }
}

TEST_F(QuilletEdit, InPlaceKeepsAnAccessAcl) {
    if (RunProgram({"sh", "-c", "command -v setfacl getfacl"}).exitStatus != 0) {
        GTEST_SKIP() << "setfacl is not installed (package acl)";
    }
    const std::string file = folder.Write("shared.txt", "a\n");
    chmod(file.c_str(), 0640);
    if (RunProgram({"setfacl", "-m", "u:12345:rw", file}).exitStatus != 0) {
        GTEST_SKIP() << "the file system under " << folder.path() << " takes no ACLs";
    }
    const std::string before = RunProgram({"getfacl", "-c", file}).out;
    ASSERT_NE(before.find("user:12345:rw-"), std::string::npos) << before;
    const ProgramResult result = Edit({"--kind", "3", "-i", file});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(ReadBytes(file), "#a\n");
    EXPECT_EQ(RunProgram({"getfacl", "-c", file}).out, before);
}

// A folder's default ACL is not given to a file that had no ACL.
TEST_F(QuilletEdit, InPlaceGivesNoAclToAFileThatHadNone) {
    if (RunProgram({"sh", "-c", "command -v setfacl getfacl"}).exitStatus != 0) {
        GTEST_SKIP() << "setfacl is not installed (package acl)";
    }
    const fs::path shared = folder.path() / "shared";
    fs::create_directory(shared);
    const std::string file = (shared / "plain.txt").string();
    folder.Write("shared/plain.txt", "a\n");
    chmod(file.c_str(), 0600);
    if (RunProgram({"setfacl", "-d", "-m", "u:12345:rwx", shared.string()}).exitStatus != 0) {
        GTEST_SKIP() << "the file system under " << folder.path() << " takes no ACLs";
    }
    const ProgramResult result = Edit({"--kind", "3", "-i", file});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(RunProgram({"getfacl", "-c", file}).out.find("12345"), std::string::npos);
    EXPECT_EQ(StatusOf(file).st_mode & 07777, 0600u);
}

// Like sed -i: the name gets the new file, other links keep the old text,
// and the user is told.
TEST_F(QuilletEdit, InPlaceOnAHardLinkedFileWarnsThatTheOtherLinksKeepTheOldText) {
    const std::string file = folder.Write("one", "a\n");
    const fs::path other = folder.path() / "other";
    fs::create_hard_link(file, other);
    const ProgramResult result = Edit({"--kind", "1", "-i", file});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(ReadBytes(file), "//a\n");
    EXPECT_EQ(ReadBytes(other), "a\n");
    EXPECT_NE(result.err.find("warning: " + file + " had 1 other hard link"), std::string::npos)
        << result.err;
}

// Like sed -i: a read-only file in a folder one may write is replaced, and
// stays read-only.
TEST_F(QuilletEdit, InPlaceReplacesAReadOnlyFileAndKeepsItReadOnly) {
    const std::string file = folder.Write("fixed.txt", "a\n");
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    const ProgramResult result = Edit({"--kind", "1", "-i", file});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(ReadBytes(file), "//a\n");
    EXPECT_EQ(StatusOf(file).st_mode & 07777, 0444u);
}

// A killed replacement may leave a complete temporary file of ours in the
// narrow step between naming it and renaming it; the next edit removes it,
// and nobody else's file of the same shape.
TEST_F(QuilletEdit, InPlaceRemovesTemporaryFilesAKilledEditLeft) {
    const std::string file = folder.Write("notes.txt", "a\n");
    const std::string stale = folder.Write(".notes.txt.quillet-tmp-AbCdEfGh", "//a\n");
    const fs::path notOurs = folder.path() / ".notes.txt.quillet-tmp-folder";
    fs::create_directory(notOurs);
    const ProgramResult result = Edit({"--kind", "1", "-i", file});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::is_directory(notOurs));
}

int InodeFlags(const std::string &path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int flags = -1;
    if (fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) flags = -1;
    close(fd);
    return flags;
}

// The flags chattr sets (synchronous writes, no dump, no atime) stay, on
// the file and on its backup.
TEST_F(QuilletEdit, InPlaceKeepsTheFilesInodeFlags) {
    const std::string file = folder.Write("synced.txt", "a\n");
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    const bool settable = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                          (flags |= FS_SYNC_FL | FS_NODUMP_FL | FS_NOATIME_FL, ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    close(fd);
    if (!settable) GTEST_SKIP() << "the file system here takes no such flags";
    const ProgramResult result = Edit({"--kind", "1", "-i.orig", file});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(ReadBytes(file), "//a\n");
    for (const std::string &path : {file, file + ".orig"}) {
        EXPECT_EQ(InodeFlags(path) & (FS_SYNC_FL | FS_NODUMP_FL | FS_NOATIME_FL),
                  FS_SYNC_FL | FS_NODUMP_FL | FS_NOATIME_FL) << path;
    }
}

// Through a link, the warning names the file whose other links keep the old
// text: the link's target.
TEST_F(QuilletEdit, TheHardLinkWarningThroughALinkNamesItsTarget) {
    const std::string target = folder.Write("target", "a\n");
    fs::create_hard_link(target, folder.path() / "second");
    const std::string link = (folder.path() / "link").string();
    fs::create_symlink("target", link);
    const ProgramResult result = Edit({"--kind", "1", "-i", link});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "quillet-edit: warning: " + fs::canonical(target).string() +
                              " had 1 other hard link: the new text is under this name only, the others keep the old text\n");
    EXPECT_TRUE(fs::is_symlink(link));
}

TEST_F(QuilletEdit, AFileInAFolderThatDoesNotExistIsSaidSo) {
    const std::string file = (folder.path() / "nodir" / "x.txt").string();
    const ProgramResult result = Edit({"--kind", "1", "-i", file});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.err, "quillet-edit: cannot read " + file + ": the folder " + (folder.path() / "nodir").string() +
                              " does not exist\n");
}

// A backup may take the place of an earlier backup of its file, nothing
// else: a name that is the file, the link being edited, or another file of
// the run is refused before any file changes.
TEST_F(QuilletEdit, ABackupNameThatIsAFileBeingEditedIsRefusedBeforeAnythingChanges) {
    const struct {
        const char *name;
        std::string option;
        std::vector<std::string> files;
        void (*prepare)(const fs::path &folder);
    } kCases[] = {
        {"TheLinkItself", "-i*", {"lnk"}, [](const fs::path &f) { fs::create_symlink("tgt", f / "lnk"); }},
        {"TheNextInput", "-i.c", {"a", "a.c"}, nullptr},
        {"TheFileItselfWithAHardLink", "--in-place=*", {"g"},
         [](const fs::path &f) { fs::create_hard_link(f / "g", f / "g2"); }},
        {"ALinkToAnotherInput", "-i.bak", {"a", "b"},
         [](const fs::path &f) { fs::create_symlink("b", f / "a.bak"); }},
        {"AHardLinkOfTheFile", "-i.bak", {"a"}, [](const fs::path &f) { fs::create_hard_link(f / "a", f / "a.bak"); }},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.name);
        ScratchFolder scratch;
        for (const char *name : {"tgt", "a", "a.c", "b", "g"}) scratch.Write(name, std::string(name) + "\n");
        if (c.prepare != nullptr) c.prepare(scratch.path());
        std::vector<std::pair<std::string, struct stat>> before;
        for (const auto &entry : fs::directory_iterator(scratch.path())) {
            before.emplace_back(entry.path().string(), StatusOf(entry.path().string()));
        }
        std::vector<std::string> arguments{"--kind", "1", c.option};
        for (const std::string &file : c.files) arguments.push_back((scratch.path() / file).string());
        const ProgramResult result = Edit(arguments);
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_NE(result.err.find("cannot keep a backup of"), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        size_t entries = 0;
        for (const auto &entry : fs::directory_iterator(scratch.path())) {
            ++entries;
            const std::string name = entry.path().filename().string();
            if (!fs::is_symlink(entry.path())) {
                EXPECT_EQ(ReadBytes(entry.path()).substr(0, 1), name.substr(0, 1)) << name;
            }
        }
        EXPECT_EQ(entries, before.size());
        for (const auto &[path, status] : before) {
            const struct stat now = StatusOf(path);
            EXPECT_EQ(now.st_ino, status.st_ino) << path;
            EXPECT_EQ(now.st_mode, status.st_mode) << path;
            EXPECT_EQ(now.st_mtim.tv_nsec, status.st_mtim.tv_nsec) << path;
        }
    }
}

}  // namespace
