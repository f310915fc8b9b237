// Batches: writes land as one replacement at the commit, holding only what
// changed (and no value first made holding a text a dialog left as shown); reads inside come from the snapshot taken at the start; dialogs
// saving at once keep each other's changes; a kill leaves all old values or
// all new ones.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/registry/registry_host.h"
#include "tests/registry/registry_test_support.h"

namespace registry_test {
namespace {

using namespace standin_test;

class BatchTest : public StandinTest {
protected:
    ino_t HiveInode() const {
        struct stat status {};
        return stat(hive_.c_str(), &status) == 0 ? status.st_ino : 0;
    }
};

ValueSet Set(const std::string &prefix) {
    ValueSet values;
    for (int i = 0; i < kValueCount; ++i) values[i] = prefix + std::to_string(i);
    return values;
}

TEST_F(BatchTest, WritesWaitForTheCommitAndLandAsOneReplacement) {
    ASSERT_TRUE(WriteValues(Set("old")));
    const std::string before = HiveText();
    const ino_t inode = HiveInode();

    QuilletRegistryBeginBatch();
    ASSERT_TRUE(WriteValues(Set("new")));
    EXPECT_EQ(ReadValues(), Set("new")) << "a batch reads its own writes";
    EXPECT_EQ(HiveText(), before) << "nothing written before the commit";
    EXPECT_EQ(HiveInode(), inode);
    EXPECT_EQ(QuilletRegistryCommitBatch(), 1);

    EXPECT_EQ(ValuesInFile(HiveText()), Set("new"));
    EXPECT_NE(HiveInode(), inode);
    EXPECT_EQ(FolderEntries(folder_), (std::vector<std::string>{"registry.reg", "registry.reg.lock"}));
}

TEST_F(BatchTest, AnAbortedBatchWritesNothing) {
    ASSERT_TRUE(WriteValues(Set("old")));
    const std::string before = HiveText();
    QuilletRegistryBeginBatch();
    ASSERT_TRUE(WriteValues(Set("new")));
    QuilletRegistryAbortBatch();
    EXPECT_EQ(HiveText(), before);
    EXPECT_EQ(ReadValues(), Set("old"));
}

TEST_F(BatchTest, ValuesWrittenBackAsReadAreNoChange) {
    ASSERT_TRUE(WriteValues(Set("old")));
    const ino_t inode = HiveInode();
    QuilletRegistryBeginBatch();
    ASSERT_TRUE(WriteValues(ReadValues()));
    EXPECT_EQ(QuilletRegistryCommitBatch(), 1);
    EXPECT_EQ(HiveInode(), inode) << "a batch that changes nothing does not rewrite the file";
}

// A first save writes back the texts its dialog showed unchanged: values
// not yet stored that would hold one of them are left out, so another
// process's save of those values meanwhile survives; values already stored
// and values given other texts are written.
TEST_F(BatchTest, NewValuesHoldingTextsLeftUnchangedAreNotWritten) {
    {
        standin_test::OpenKey key;
        ASSERT_EQ(standin_test::Create(HKEY_CURRENT_USER, kKeyPath, &key.key), ERROR_SUCCESS);
        ASSERT_EQ(standin_test::SetText(key.key, ValueName(3).c_str(), "stored"), ERROR_SUCCESS);
    }
    QuilletRegistryBeginBatch();
    ValueSet mine = Set("shown");
    mine[0] = "changed";
    ASSERT_EQ(WaitForExit(Spawn([] {
                  QuilletRegistryAbortBatch();  // the parent's, not this process's
                  ValueSet theirs = ReadValues();
                  theirs[1] = "theirs";
                  return WriteValues(theirs) ? 0 : 1;
              })),
              0);
    ASSERT_TRUE(WriteValues(mine));
    const char *const unchanged[] = {"shown1", "shown2", "shown3"};
    QuilletRegistrySkipNewValuesHolding(unchanged, 3);
    EXPECT_EQ(QuilletRegistryCommitBatch(), 1);
    ValueSet expected = Set("shown");
    expected[0] = "changed";  // not stored before, another text
    expected[1] = "theirs";   // not stored before, left as shown: theirs kept
    expected[2] = "";         // not stored before, left as shown, nobody's
    // [3]: stored before, so written; [4] to [7]: texts not left as shown.
    EXPECT_EQ(ValuesInFile(HiveText()), expected);
}

TEST_F(BatchTest, ReadsComeFromTheSnapshotTakenAtTheStart) {
    ASSERT_TRUE(WriteValues(Set("old")));
    QuilletRegistryBeginBatch();
    // Another process saves meanwhile.
    ASSERT_EQ(WaitForExit(Spawn([] {
                  QuilletRegistryAbortBatch();  // the parent's, not this process's
                  return WriteValues(Set("other")) ? 0 : 1;
              })),
              0);
    EXPECT_EQ(ReadValues(), Set("old"));
    QuilletRegistryAbortBatch();
    EXPECT_EQ(ReadValues(), Set("other"));
}

// What a commit applies is decided against the batch's snapshot, on the
// file as it is under the lock: another process's change to a value this
// batch only wrote back survives; a value both changed ends as the later
// commit made it.
TEST_F(BatchTest, ACommitAppliesOnlyItsChangesToTheFileAsItIsThen) {
    ASSERT_TRUE(WriteValues(Set("old")));
    QuilletRegistryBeginBatch();
    ValueSet mine = ReadValues();
    mine[0] = "mine";
    mine[2] = "mine too";
    ASSERT_EQ(WaitForExit(Spawn([] {
                  QuilletRegistryAbortBatch();  // the parent's, not this process's
                  ValueSet theirs = ReadValues();
                  theirs[1] = "theirs";
                  theirs[2] = "theirs too";
                  return WriteValues(theirs) ? 0 : 1;
              })),
              0);
    ASSERT_TRUE(WriteValues(mine));
    EXPECT_EQ(QuilletRegistryCommitBatch(), 1);
    ValueSet expected = Set("old");
    expected[0] = "mine";
    expected[1] = "theirs";
    expected[2] = "mine too";
    EXPECT_EQ(ValuesInFile(HiveText()), expected);
}

// Eight dialogs saving over and over at once, each changing one value of
// its own: every value ends as its owner last saved it.
TEST_F(BatchTest, DialogsSavingAtOnceKeepEachOthersChanges) {
    constexpr int kSaves = 20;
    ASSERT_TRUE(WriteValues(Set("start")));
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    std::vector<pid_t> savers;
    for (int owner = 0; owner < kValueCount; ++owner) {
        savers.push_back(Spawn([&, owner] {
            close(gate[1]);
            char go;
            if (read(gate[0], &go, 1) != 0) return 2;  // all start when the gate closes
            for (int save = 0; save < kSaves; ++save) {
                QuilletRegistryBeginBatch();
                ValueSet values = ReadValues();
                values[owner] = "saver" + std::to_string(owner) + " save" + std::to_string(save);
                if (!WriteValues(values) || QuilletRegistryCommitBatch() != 1) return 1;
            }
            return 0;
        }));
    }
    close(gate[0]);
    close(gate[1]);
    for (pid_t saver : savers) EXPECT_EQ(WaitForExit(saver), 0);
    const ValueSet values = ValuesInFile(HiveText());
    for (int owner = 0; owner < kValueCount; ++owner)
        EXPECT_EQ(values[owner], "saver" + std::to_string(owner) + " save" + std::to_string(kSaves - 1));
}

// A saver killed at any moment leaves the eight values all as they were or
// all as they were being saved, and the rest of the hive whole.
TEST_F(BatchTest, AKillLeavesAllOldValuesOrAllNew) {
    const Bytes ballast(30000, 0x5a);
    ASSERT_EQ(Store("Software\\Other", "Ballast", REG_BINARY, ballast), ERROR_SUCCESS);
    ASSERT_TRUE(WriteValues(Set("a")));
    int newSeen = 0;
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t saver = Spawn([] {
            for (int save = 0;; ++save) {
                QuilletRegistryBeginBatch();
                WriteValues(save % 2 == 0 ? Set("b") : Set("a"));
                QuilletRegistryCommitBatch();
            }
            return 0;
        });
        usleep(static_cast<useconds_t>(3000 + 4100 * round));
        ASSERT_EQ(kill(saver, SIGKILL), 0);
        EXPECT_EQ(WaitForExit(saver), -1);
        const std::string text = HiveText();
        const ValueSet values = ValuesInFile(text);
        EXPECT_TRUE(values == Set("a") || values == Set("b")) << text;
        if (values == Set("b")) ++newSeen;
        const auto content = ParseHive(text);
        ASSERT_TRUE(content.has_value());
        EXPECT_EQ(content->at("hkey_current_user\\software\\other").at("ballast").data, ballast);
    }
    EXPECT_GT(newSeen, 0) << "no kill came after a save";
}

}  // namespace
}  // namespace registry_test
