// Editing in place while another program works on the same file: a version
// written or renamed in between the read and the publishing is never
// overwritten; the edit is made again from it. Other programs are played by
// actions planted between the file layer's calls.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "editor/app/command_error.h"
#include "editor/app/io/file_replacement.h"
#include "editor/app/io/in_place.h"
#include "editor/app/io/opened_file.h"
#include "tests/cli/scratch_folder.h"
#include "tests/io/faulty_file_ops.h"

namespace {

using namespace quillet::app;
using namespace quillet::testing;
namespace fs = std::filesystem;

std::string Upper(std::string text) {
    for (char &c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Reads the whole file the way a streaming edit must: from the descriptor.
std::string ReadFrom(const OpenedFile &file) {
    std::string text;
    char chunk[4096];
    for (off_t at = 0;;) {
        const ssize_t got = pread(file.file.get(), chunk, sizeof chunk, at);
        if (got <= 0) break;
        text.append(chunk, static_cast<size_t>(got));
        at += got;
    }
    return text;
}

std::vector<std::string> Entries(const fs::path &folder) {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void Append(const std::string &path, const std::string &text) {
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
}

void RenameOver(const ScratchFolder &folder, const std::string &path, const std::string &text) {
    const std::string other = folder.Write("other", text);
    ASSERT_EQ(rename(other.c_str(), path.c_str()), 0);
}

// Upper-cases the file, streamed; counts the versions edited.
Replacement UpperCaseStreamed(const std::string &path, int &edits) {
    return EditInPlaceStreamed(path, [&](const OpenedFile &file, std::FILE *out) {
        ++edits;
        const std::string text = Upper(ReadFrom(file));
        return std::fwrite(text.data(), 1, text.size(), out) == text.size();
    });
}

class OtherWriters : public ::testing::Test {
protected:
    void TearDown() override { ClearFaults(); }
    ScratchFolder folder;
};

struct Interference {
    const char *name;
    FileCall before;  // the call it comes just before
    int nth;
    // What the other program does to `path`; what the file holds after.
    std::function<void(const ScratchFolder &, const std::string &path)> act;
    const char *theirs;
};

// Each lands at a different step: during the read (before the new text is
// forced to disk), after the last check (just before the exchange).
const Interference kInterferences[] = {
    {"AppendDuringTheRead", FileCall::Fsync, 0,
     [](const ScratchFolder &, const std::string &path) { Append(path, "more\n"); }, "old\nmore\n"},
    {"RenameDuringTheRead", FileCall::Fsync, 0,
     [](const ScratchFolder &folder, const std::string &path) { RenameOver(folder, path, "theirs\n"); },
     "theirs\n"},
    {"AppendJustBeforeTheExchange", FileCall::RenameAt, 0,
     [](const ScratchFolder &, const std::string &path) { Append(path, "more\n"); }, "old\nmore\n"},
    {"RenameJustBeforeTheExchange", FileCall::RenameAt, 0,
     [](const ScratchFolder &folder, const std::string &path) { RenameOver(folder, path, "theirs\n"); },
     "theirs\n"},
    {"TruncateJustBeforeTheExchange", FileCall::RenameAt, 0,
     [](const ScratchFolder &, const std::string &path) { truncate(path.c_str(), 2); }, "ol"},
};

// Without leases (as for a file of another owner), and so with the other
// program in this process, which a lease would keep waiting.
TEST_F(OtherWriters, AnEditIsMadeAgainFromTheVersionAnotherProgramMadeMeanwhile) {
    for (const Interference &other : kInterferences) {
        SCOPED_TRACE(other.name);
        const std::string path = folder.Write("text", "old\n");
        InjectFaults({{FileCall::SetLease, 0, EACCES}, {FileCall::SetLease, 1, EACCES}});
        PlantBefore(other.before, other.nth, [&] { other.act(folder, path); });
        int edits = 0;
        UpperCaseStreamed(path, edits);
        ClearFaults();
        EXPECT_EQ(edits, 2);
        EXPECT_EQ(ReadBytes(path), Upper(other.theirs));
        EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"text"});
    }
}

// A program with the file open to write may write on after the read: the
// edit waits until it has let go, and one that opens it meanwhile sends the
// edit back to the start. (Leases need the file's owner or CAP_LEASE.)
TEST_F(OtherWriters, AnEditWaitsForAWriterThatHasTheFileOpen) {
    const std::string path = folder.Write("text", "old\n");
    {
        OpenedFile probe = OpenRegularFile(path, Locking::None);
        if (TakeReadLease(probe) != Lease::Taken) GTEST_SKIP() << "no leases here";
    }
    int writer = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    InjectFaults({});
    PlantBefore(FileCall::Flock, 2, [&] {  // the third attempt's lock
        close(writer);
        writer = -1;
    });
    int edits = 0;
    UpperCaseStreamed(path, edits);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(writer, -1);
    EXPECT_EQ(ReadBytes(path), "OLD\n");

    // Opened to write during the edit (without waiting for the lease).
    ClearFaults();
    InjectFaults({});
    PlantBefore(FileCall::Fsync, 0, [&] { EXPECT_LT(open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC), 0); });
    edits = 0;
    UpperCaseStreamed(path, edits);
    ClearFaults();
    EXPECT_EQ(edits, 2);
    EXPECT_EQ(ReadBytes(path), "OLD\n");
    EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"text"});
}

// One step lower: the replacement itself never publishes over their version.
TEST_F(OtherWriters, AReplacementOverAVersionMadeMeanwhileIsExchangedBack) {
    for (const Interference &other : kInterferences) {
        SCOPED_TRACE(other.name);
        const std::string path = folder.Write("text", "old\n");
        const OpenedFile file = OpenRegularFile(path, Locking::Exclusive);
        InjectFaults({});
        PlantBefore(other.before, other.nth, [&] { other.act(folder, path); });
        EXPECT_THROW(ReplaceContent(file, [](std::FILE *out) { return std::fputs("mine\n", out) >= 0; }),
                     VersionChanged);
        ClearFaults();
        EXPECT_EQ(ReadBytes(path), other.theirs);
        EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"text"});
    }
}

// The exchange back fails, or brings out a version renamed over the name in
// between: that version is left under the temporary name, which is said.
TEST_F(OtherWriters, AVersionThatCannotBePutBackIsNamedNotRemoved) {
    for (const bool failing : {true, false}) {
        SCOPED_TRACE(failing ? "the exchange back fails" : "a second version came in between");
        const std::string path = folder.Write("text", "old\n");
        const OpenedFile file = OpenRegularFile(path, Locking::Exclusive);
        InjectFaults(failing ? std::vector<Fault>{{FileCall::RenameAt, 1, EIO}} : std::vector<Fault>{});
        PlantBefore(FileCall::RenameAt, 0, [&] { RenameOver(folder, path, "theirs\n"); });
        if (!failing) PlantBefore(FileCall::RenameAt, 1, [&] { RenameOver(folder, path, "theirs again\n"); });
        try {
            ReplaceContent(file, [](std::FILE *out) { return std::fputs("mine\n", out) >= 0; });
            ADD_FAILURE() << "no failure reported";
        } catch (const VersionChanged &) {
            ADD_FAILURE() << "reported as a version to edit again";
        } catch (const CommandError &error) {
            const std::string message = error.what();
            const size_t under = message.rfind("it is under ");
            ASSERT_NE(under, std::string::npos) << message;
            const fs::path kept = folder.path() / message.substr(under + 12);
            EXPECT_EQ(ReadBytes(kept), "theirs\n");
            fs::remove(kept);
        }
        ClearFaults();
        EXPECT_EQ(ReadBytes(path), failing ? "mine\n" : "theirs again\n");
        EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"text"});
    }
}

TEST_F(OtherWriters, AStreamedEditWritesWhatItMadeOfTheBytesItRead) {
    const std::string path = folder.Write("text", std::string(100000, 'a') + "\nb");
    chmod(path.c_str(), 0640);
    int edits = 0;
    const Replacement replaced = UpperCaseStreamed(path, edits);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(ReadBytes(path), std::string(100000, 'A') + "\nB");
    struct stat now {};
    stat(path.c_str(), &now);
    EXPECT_EQ(now.st_mode & 07777, 0640u);
    EXPECT_EQ(now.st_ino, replaced.written.st_ino);
}

TEST_F(OtherWriters, AStreamedEditsFailureLeavesTheFileAsItWas) {
    const std::string path = folder.Write("text", "old\n");
    EXPECT_THROW(EditInPlaceStreamed(path, [](const OpenedFile &, std::FILE *) -> bool {
                     throw CommandError("line 3 is past the end");
                 }),
                 CommandError);
    try {
        EditInPlaceStreamed(path, [](const OpenedFile &, std::FILE *out) {
            std::fputs("half", out);
            errno = ENOSPC;
            return false;
        });
        ADD_FAILURE() << "a failed write reported as done";
    } catch (const CommandError &error) {
        EXPECT_EQ(std::string(error.what()), "cannot write " + path + ": " + std::strerror(ENOSPC));
    }
    EXPECT_EQ(ReadBytes(path), "old\n");
    EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"text"});
}

}  // namespace

namespace {

// The clean-up of one file's stale temporaries, run by another edit while
// this file's new text sits under its temporary name, leaves it alone.
TEST_F(OtherWriters, CleaningUpAfterOneFileNeverTouchesAnothersTemporaryFile) {
    const std::string shared(210, 'n');
    const struct {
        std::string edited, cleaned;
    } kPairs[] = {
        {shared + "-one", shared + "-two"},  // alike in the part of the name that fits
        {"a.quillet-tmp-x", "a"},            // one's name starts like the other's temporaries
        {"b", "b.quillet-tmp-x"},
    };
    for (const auto &pair : kPairs) {
        SCOPED_TRACE(pair.edited);
        const std::string path = folder.Write(pair.edited, "old\n");
        folder.Write(pair.cleaned, "other\n");
        const OpenedFile file = OpenRegularFile(path, Locking::Exclusive);
        InjectFaults({});
        PlantBefore(FileCall::RenameAt, 0, [&] { RemoveStaleTemporaries(file.folder.get(), pair.cleaned); });
        ReplaceContent(file, [](std::FILE *out) { return std::fputs("new\n", out) >= 0; });
        ClearFaults();
        EXPECT_EQ(ReadBytes(path), "new\n");
        fs::remove(path);
        fs::remove(folder.path() / pair.cleaned);
        EXPECT_TRUE(Entries(folder.path()).empty());
    }
}

}  // namespace
