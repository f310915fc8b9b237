// The file layer under injected faults: whatever call fails, the file is as
// it was and nothing is left beside it; reading stops at the limit without
// waiting for the end; failures end in words.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/app/command_error.h"
#include "editor/app/failure_text.h"
#include "editor/app/io/bounded_read.h"
#include "editor/app/io/file_replacement.h"
#include "editor/app/io/in_place.h"
#include "editor/app/io/opened_file.h"
#include "platform/posix/system_calls.h"
#include "tests/cli/scratch_folder.h"
#include "tests/io/faulty_file_ops.h"
#include "tests/support/durability_steps.h"

namespace {

using namespace quillet::app;
using namespace quillet::testing;
namespace fs = std::filesystem;

ContentWriter Writes(const std::string &text) {
    return [text](std::FILE *out) { return std::fwrite(text.data(), 1, text.size(), out) == text.size(); };
}

std::vector<std::string> Entries(const fs::path &folder) {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FileLayerFaults : public ::testing::TestWithParam<Fault> {
protected:
    void TearDown() override { ClearFaults(); }
    ScratchFolder folder;
};

// Every call of the replacement that can fail, in the order made.
const Fault kReplacementFaults[] = {
    {FileCall::OpenAt, 3, EACCES},      // the unnamed new file (after the folder,
                                        // the file and the folder's listing)
    {FileCall::Dup, 0, EMFILE},         // the stream's own descriptor
    {FileCall::WriteStream, 0, ENOMEM}, // its stream
    {FileCall::StreamWrite, 0, ENOSPC}, // the text
    {FileCall::StreamClose, 0, EIO},    // a write error known only at the close
    {FileCall::Fchmod, 0, EPERM},
    {FileCall::ListXattr, 0, EIO},
    {FileCall::GetXattr, 0, EIO},
    {FileCall::SetXattr, 0, EPERM},
    {FileCall::Fsync, 0, EIO},
    {FileCall::LinkAt, 0, ENOSPC},      // the temporary name
    {FileCall::RenameAt, 0, EXDEV},     // the exchange
};

TEST_P(FileLayerFaults, AFailedReplacementLeavesTheFileAsItWas) {
    const std::string file = folder.Write("text", "old text\n");
    chmod(file.c_str(), 0640);
    const bool userAttributes = setxattr(file.c_str(), "user.note", "n", 1, 0) == 0;
    const Fault fault = GetParam();
    if (!userAttributes && (fault.call == FileCall::GetXattr || fault.call == FileCall::SetXattr)) {
        GTEST_SKIP() << "the file system takes no user attributes";
    }
    const struct stat before = [&] {
        struct stat status {};
        stat(file.c_str(), &status);
        return status;
    }();
    InjectFaults({fault});
    try {
        EditInPlace(file, [](const OpenedFile &, quillet::editor::ByteBuffer) { return Writes("new text\n"); });
        ADD_FAILURE() << "no failure reported";
    } catch (const CommandError &error) {
        EXPECT_NE(std::string(error.what()).find(file), std::string::npos) << error.what();
    }
    EXPECT_GT(CallsMade(fault.call), fault.nth) << "the fault was never reached";
    ClearFaults();
    EXPECT_EQ(ReadBytes(file), "old text\n");
    EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"text"});
    struct stat after {};
    stat(file.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
}

std::string FaultName(const ::testing::TestParamInfo<Fault> &info) {
    static const char *const kNames[] = {"OpenAt",   "Fstat",       "FstatAt", "Flock",     "Read",
                                         "Fchown",   "Fchmod",      "ListXattr", "GetXattr", "SetXattr",
                                         "RemoveXattr", "Fsync",    "LinkAt",  "RenameAt",  "UnlinkAt",
                                         "WriteStream", "StreamWrite", "SetLease", "GetLease", "Fcntl",
                                         "FaccessAt", "RealPath", "Dup",     "Close",     "StreamClose",
                                         "OpenDir",  "ReadDir",     "Random",  "Ioctl"};
    return std::string(kNames[static_cast<int>(info.param.call)]) + std::to_string(info.param.nth);
}

INSTANTIATE_TEST_SUITE_P(EachCall, FileLayerFaults, ::testing::ValuesIn(kReplacementFaults), FaultName);

// Calls whose failure has an outcome other than a failed replacement: the
// edit made through a link, the lock, the unnamed file, the temporary name's
// suffix and the clean-up of a killed edit's leftovers.
struct SideFault {
    const char *name;
    Fault fault;
    const char *failure;  // the error's reason; null when the edit goes through
    bool staleLeft;       // a killed edit's temporary file is still there after
};

const SideFault kSideFaults[] = {
    // The link is resolved once, to its target: without it nothing is read.
    {"RealPath", {FileCall::RealPath, 0, EACCES}, "Permission denied", false},
    // Without /proc the new file gets a name at once.
    {"NoProcFolder", {FileCall::FaccessAt, 0, ENOENT}, nullptr, false},
    // Without entropy the temporary names only need to differ.
    {"NoEntropy", {FileCall::Random, 0, ENOSYS}, nullptr, false},
    // The lock is polled: an interrupted try is made again, a refusal ends it.
    {"LockInterrupted", {FileCall::Flock, 0, EINTR}, nullptr, false},
    {"LockRefused", {FileCall::Flock, 0, ENOLCK}, "No locks available", false},
    // A folder that cannot be listed keeps leftovers for a later edit.
    {"ListingNotOpened", {FileCall::OpenDir, 0, ENOMEM}, nullptr, true},
    {"ListingNotRead", {FileCall::ReadDir, 0, EIO}, nullptr, true},
};

class SideFaults : public ::testing::TestWithParam<SideFault> {
protected:
    void TearDown() override { ClearFaults(); }
    ScratchFolder folder;
};

TEST_P(SideFaults, AFaultAsideEndsAsSpecified) {
    const SideFault &side = GetParam();
    folder.Write("text", "old\n");
    const std::string stale = ".text.quillet-tmp-AAAAAAAA";
    folder.Write(stale, "left by a killed edit\n");
    ASSERT_EQ(symlink("text", (folder.path() / "link").c_str()), 0);
    const std::string link = (folder.path() / "link").string();
    InjectFaults({side.fault});
    try {
        EditInPlace(link, [](const OpenedFile &, quillet::editor::ByteBuffer) { return Writes("new\n"); });
        EXPECT_EQ(side.failure, nullptr) << "no failure reported";
    } catch (const CommandError &error) {
        ASSERT_NE(side.failure, nullptr) << error.what();
        EXPECT_EQ(std::string(error.what()), "cannot read " + link + ": " + side.failure);
    }
    EXPECT_GT(CallsMade(side.fault.call), side.fault.nth) << "the fault was never reached";
    ClearFaults();
    EXPECT_EQ(ReadBytes(folder.path() / "text"), side.failure != nullptr ? "old\n" : "new\n");
    EXPECT_TRUE(fs::is_symlink(link));
    std::vector<std::string> expected{"link", "text"};
    if (side.failure != nullptr || side.staleLeft) expected.insert(expected.begin(), stale);
    EXPECT_EQ(Entries(folder.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(EachCall, SideFaults, ::testing::ValuesIn(kSideFaults),
                         [](const ::testing::TestParamInfo<SideFault> &info) { return std::string(info.param.name); });

// A lock another holds (here through another open of the file) is polled
// until the deadline, or until the user gives up the wait.
TEST(FileLayer, ALockHeldElsewhereEndsAtTheDeadlineOrWhenGivenUp) {
    ScratchFolder folder;
    const std::string file = folder.Write("text", "old\n");
    const int holder = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    LockWait soon;
    soon.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(30);
    try {
        OpenRegularFile(file, Locking::Exclusive, soon);
        ADD_FAILURE() << "the lock was taken while held";
    } catch (const LockWaitCancelled &) {
        ADD_FAILURE() << "given up though nobody asked";
    } catch (const CommandError &error) {
        EXPECT_STREQ(error.what(), ("cannot edit " + file + ": another program keeps it locked (waited 60 s)").c_str());
    }
    std::vector<bool> asked;
    LockWait cancelled;
    cancelled.stillWanted = [&](bool firstTime) {
        asked.push_back(firstTime);
        return asked.size() < 3;
    };
    EXPECT_THROW(OpenRegularFile(file, Locking::Exclusive, cancelled), LockWaitCancelled);
    EXPECT_EQ(asked, (std::vector<bool>{true, false, false}));
    close(holder);
    EXPECT_TRUE(OpenRegularFile(file, Locking::Exclusive, soon).exists());
}

// Without O_TMPFILE (some file systems) the new file has a temporary name,
// which goes again whatever fails.
TEST(FileLayer, WithoutUnnamedFilesAFailedReplacementRemovesItsTemporaryFile) {
    ScratchFolder folder;
    const std::string file = folder.Write("text", "old\n");
    for (const Fault fault : {Fault{FileCall::StreamWrite, 0, ENOSPC}, Fault{FileCall::Fsync, 0, EIO},
                              Fault{FileCall::RenameAt, 0, EXDEV}}) {
        InjectFaults({{FileCall::OpenAt, 3, EOPNOTSUPP}, fault});
        EXPECT_THROW(EditInPlace(file, [](const OpenedFile &, quillet::editor::ByteBuffer) { return Writes("new\n"); }),
                     CommandError);
        ClearFaults();
        EXPECT_EQ(ReadBytes(file), "old\n");
        EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"text"});
    }
    InjectFaults({{FileCall::OpenAt, 3, EOPNOTSUPP}});
    EditInPlace(file, [](const OpenedFile &, quillet::editor::ByteBuffer) { return Writes("new\n"); });
    ClearFaults();
    EXPECT_EQ(ReadBytes(file), "new\n");
    EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"text"});
}

// An edit, a new file, and an edit where the new file cannot be made without
// a name, each reach the disk before they take their name, and the folder
// after, so that a crash leaves the old text or the new one.
TEST(FileLayer, TheNewFileIsSyncedBeforeItsNameAndTheFolderAfter) {
    ScratchFolder folder;
    const std::string file = folder.Write("text", "old\n");
    const std::string fresh = (folder.path() / "fresh").string();
    struct Case {
        const char *name;
        bool withoutUnnamedFiles;
        std::function<void()> save;
    };
    const auto editTo = [&](const std::string &text) {
        EditInPlace(file, [&](const OpenedFile &, quillet::editor::ByteBuffer) { return Writes(text); });
    };
    const Case kCases[] = {
        {"an edit", false, [&] { editTo("one\n"); }},
        {"a new file", false, [&] { ReplaceContent(OpenFolderFor(fresh), Writes("new\n")); }},
        {"an edit with a named temporary file", true, [&] { editTo("two\n"); }},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        if (c.withoutUnnamedFiles) InjectFaults({{FileCall::OpenAt, 3, EOPNOTSUPP}});
        const quillet::posix::SystemCalls calls = RecordingDurability(quillet::posix::Calls());
        ForgetDurabilitySteps();
        quillet::posix::UseSystemCalls(&calls);
        c.save();
        ClearFaults();
        EXPECT_EQ(DurabilitySteps(), (std::vector<std::string>{"file synced", "named", "folder synced"}));
    }
    EXPECT_EQ(ReadBytes(file), "two\n");
    EXPECT_EQ(ReadBytes(fresh), "new\n");
    EXPECT_EQ(Entries(folder.path()), (std::vector<std::string>{"fresh", "text"}));
}

// A folder this user may not write to is named as the problem, for a file
// there and for a new one.
TEST(FileLayer, AFolderThatCannotBeWrittenIsNamed) {
    ScratchFolder folder;
    const std::string file = folder.Write("text", "old\n");
    const std::string expected = ": the folder " + folder.path().string() + " cannot be written: " + std::strerror(EACCES);
    InjectFaults({{FileCall::OpenAt, 3, EACCES}});
    try {
        EditInPlace(file, [](const OpenedFile &, quillet::editor::ByteBuffer) { return Writes("new\n"); });
        ADD_FAILURE() << "no failure reported";
    } catch (const CommandError &error) {
        EXPECT_EQ(std::string(error.what()), "cannot write " + file + expected);
    }
    const std::string fresh = (folder.path() / "new.txt").string();
    InjectFaults({{FileCall::OpenAt, 1, EACCES}});  // after the folder
    try {
        ReplaceContent(OpenFolderFor(fresh), Writes("new\n"));
        ADD_FAILURE() << "no failure reported";
    } catch (const CommandError &error) {
        EXPECT_EQ(std::string(error.what()), "cannot write " + fresh + expected);
    }
    ClearFaults();
    EXPECT_EQ(ReadBytes(file), "old\n");
    EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"text"});
}

TEST(FileLayer, AFileThatAppearsBeforeANewOneIsSavedIsNotOverwritten) {
    ScratchFolder folder;
    const std::string path = (folder.path() / "new.txt").string();
    const OpenedFile target = OpenFolderFor(path);
    folder.Write("new.txt", "someone else's\n");
    EXPECT_THROW(ReplaceContent(target, Writes("mine\n")), CommandError);
    EXPECT_EQ(ReadBytes(path), "someone else's\n");
    EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"new.txt"});
}

TEST(FileLayer, AFileReplacedBeforeTheRenameIsLeftToWhoReplacedIt) {
    ScratchFolder folder;
    const std::string path = folder.Write("text", "old\n");
    const OpenedFile target = OpenRegularFile(path, Locking::Exclusive);
    folder.Write("other", "theirs\n");
    fs::rename(folder.path() / "other", path);
    EXPECT_THROW(ReplaceContent(target, Writes("mine\n")), CommandError);
    EXPECT_EQ(ReadBytes(path), "theirs\n");
    EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"text"});
}

struct Pipe {
    int read = -1, write = -1;
    Pipe() {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) == 0) {
            read = fds[0];
            write = fds[1];
        }
    }
    ~Pipe() {
        close(read);
        close(write);
    }
};

// The writer stays open: a reader that waited for the end would hang here.
TEST(BoundedRead, AStreamIsRefusedAsSoonAsItPassesTheLimitNotAtItsEnd) {
    for (const size_t limit : {size_t{0}, size_t{10}, size_t{60000}}) {
        const Pipe pipe;
        const std::string bytes(limit + 1, 'x');
        ASSERT_EQ(write(pipe.write, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        struct stat status {};
        fstat(pipe.read, &status);
        try {
            ReadAllBytes(pipe.read, status, "the pipe", limit);
            ADD_FAILURE() << "read past the limit " << limit;
        } catch (const CommandError &error) {
            EXPECT_STREQ(error.what(), ("the pipe is too large: more than " + std::to_string(limit) +
                                        " bytes, the most the editor holds")
                                           .c_str());
        }
    }
}

TEST(BoundedRead, TextUpToTheLimitReadsWhole) {
    for (const size_t size : {size_t{0}, size_t{1}, size_t{65535}, size_t{65536}, size_t{300000}}) {
        Pipe pipe;
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
        // Fed as it is read, with the writer closed at the end.
        const pid_t child = fork();
        if (child == 0) {
            close(pipe.read);
            size_t done = 0;
            while (done < size) {
                const ssize_t put = write(pipe.write, bytes.data() + done, size - done);
                if (put <= 0) _exit(1);
                done += static_cast<size_t>(put);
            }
            _exit(0);
        }
        close(pipe.write);
        pipe.write = -1;
        struct stat status {};
        fstat(pipe.read, &status);
        const auto buffer = ReadAllBytes(pipe.read, status, "the pipe", size);
        ASSERT_EQ(buffer.size(), size);
        EXPECT_TRUE(std::string(buffer.data(), buffer.size()) == bytes) << size;
        EXPECT_EQ(buffer.data()[size], '\0');
        waitpid(child, nullptr, 0);
    }
}

TEST(BoundedRead, ARegularFileOverTheLimitIsRefusedBeforeAnyRead) {
    ScratchFolder folder;
    const std::string path = folder.Write("text", std::string(100, 'x'));
    const OpenedFile file = OpenRegularFile(path, Locking::None);
    InjectFaults({});
    EXPECT_THROW(ReadAllBytes(file.file.get(), file.status, path, 99), CommandError);
    EXPECT_EQ(CallsMade(FileCall::Read), 0);
    ClearFaults();
    EXPECT_EQ(ReadAllBytes(file.file.get(), file.status, path, 100).size(), 100u);
}

TEST(FailureText, AFailedAllocationIsOutOfMemoryAndEveryMessageOneLine) {
    EXPECT_EQ(FailureText(std::bad_alloc()), "out of memory");
    EXPECT_EQ(FailureText(std::bad_array_new_length()), "out of memory");
    EXPECT_EQ(FailureText(CommandError("cannot read a\nb\r: x")), "cannot read a b : x");
}

}  // namespace
