// Reading and writing files and streams.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/editor/editor_test_support.h"

namespace quillet::editor {
namespace {

namespace fs = std::filesystem;
using testing::LoadedModel;

std::string ReadBytes(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators hand over raw bytes without skipping white space, so line endings
    // and NUL arrive as stored. A file that cannot be opened gives an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path &path, const std::string &bytes) {
    // Opening this way empties a file that already exists, and the stream closes at the end of the
    // statement, so the next reader finds the complete bytes.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A large text (over the reader's first buffer and the writer's buffer) with
// mixed endings, NUL and high bytes.
std::string LargeText() {
    std::string text;
    for (int line = 0; line < 120000; ++line) {
        text += "line " + std::to_string(line) + (line % 3 == 0 ? std::string("\0\xff", 2) : "");
        text += line % 2 == 0 ? "\r\n" : "\n";
    }
    return text + "tail";
}

// Gives each test an empty directory of its own, so tests can count its entries to find files left
// behind.
class EditorModelFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "editor-model-XXXXXX").string();
        // Fills in the six X inside the string itself, which is why it is passed as writable data.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    // Runs after a failed assertion in the test body too, so the directory goes with its contents.
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

TEST_F(EditorModelFiles, LoadsAndWritesBackTheSameBytes) {
    const std::string text = LargeText();
    WriteBytes(dir_ / "in.txt", text);
    EditorModel model;
    ASSERT_TRUE(model.LoadFile(dir_ / "in.txt"));
    // The 120000 lines with endings and the unended "tail".
    EXPECT_EQ(model.LineCount(), 120001);
    ASSERT_TRUE(model.WriteFile(dir_ / "out.txt"));
    EXPECT_EQ(ReadBytes(dir_ / "out.txt"), text);
}

TEST_F(EditorModelFiles, WritesEditedLinesInPlaceOfTheOldOnes) {
    const std::string text = LargeText();
    WriteBytes(dir_ / "in.txt", text);
    EditorModel model;
    ASSERT_TRUE(model.LoadFile(dir_ / "in.txt"));
    std::string expected;
    for (int line = 0; line < model.LineCount(); ++line) {
        // Four edited lines, then one untouched: 0 to 3 are changed and 4 is not, 5 to 8 are
        // changed and 9 is not. The writer has to switch between the two kinds throughout the
        // text.
        const bool edited = line % 5 != 4;  // runs of edited lines between untouched ones
        const std::string original(model.LineText(line));
        if (edited) {
            ASSERT_TRUE(model.InsertText({line, 0}, "//"));
        }
        expected += (edited ? "//" : "") + original + EndingText(model.LineEndingOf(line));
    }
    // One line longer than the writer's buffer goes straight through.
    ASSERT_TRUE(model.InsertText({7, 0}, std::string(3 << 20, 'x')));
    expected.insert(expected.find("//line 7"), std::string(3 << 20, 'x'));

    EXPECT_EQ(model.ToString(), expected);
    // Saves over the file the text was loaded from, so the untouched lines have to come out right
    // even though their source is being replaced.
    ASSERT_TRUE(model.WriteFile(dir_ / "in.txt"));
    EXPECT_EQ(ReadBytes(dir_ / "in.txt"), expected);
    EXPECT_FALSE(model.Modified());
}

TEST_F(EditorModelFiles, LoadsAStreamOfUnknownSize) {
    const std::string text = LargeText();
    std::FILE *file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), file), text.size());
    // Back to the first byte; otherwise the load would start at the end of what was just written.
    std::rewind(file);
    EditorModel model;
    EXPECT_TRUE(model.LoadStream(file));
    std::fclose(file);
    EXPECT_EQ(model.ToString(), text);
}

TEST_F(EditorModelFiles, WritesToAStream) {
    EditorModel model = LoadedModel("a\r\nb\nc");
    ASSERT_TRUE(model.InsertText({1, 1}, "!"));
    std::FILE *file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(model.WriteStream(file));
    std::rewind(file);
    // The expected text is 7 bytes. The larger buffer lets surplus bytes show up in the
    // comparison, which uses the count that was read.
    char buffer[16] = {};
    const size_t size = std::fread(buffer, 1, sizeof buffer, file);
    std::fclose(file);
    EXPECT_EQ(std::string(buffer, size), "a\r\nb!\nc");
}

TEST_F(EditorModelFiles, FailedLoadLeavesTheModelAsItWas) {
    fs::create_directory(dir_ / "a directory");
    EditorModel model = LoadedModel("kept\n");
    EXPECT_FALSE(model.LoadFile(dir_ / "missing.txt"));
    // On Linux a directory can be opened for reading and fails later than a missing file does, so
    // the two names take different ways to fail.
    EXPECT_FALSE(model.LoadFile(dir_ / "a directory"));
    EXPECT_EQ(model.ToString(), "kept\n");
}

TEST_F(EditorModelFiles, ReplacingKeepsTheFilesPermissions) {
    const fs::path path = dir_ / "script.sh";
    WriteBytes(path, "old\n");
    // Mode 0740, unlike what a newly created file usually gets, so a replacement that did not take
    // over the old mode would be noticed.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec |
                              fs::perms::group_read);
    // Read back from the disk, so the comparison is with what the file system stored.
    const fs::perms before = fs::status(path).permissions();
    EditorModel model = LoadedModel("new\n");
    ASSERT_TRUE(model.WriteFile(path));
    EXPECT_EQ(ReadBytes(path), "new\n");
    EXPECT_EQ(fs::status(path).permissions(), before);
}

TEST_F(EditorModelFiles, WritingThroughASymbolicLinkKeepsTheLink) {
    WriteBytes(dir_ / "target.txt", "old\n");
    // A relative target is resolved from the link's own directory, not from the working directory
    // of the test.
    fs::create_symlink("target.txt", dir_ / "link.txt");
    EditorModel model = LoadedModel("new\n");
    ASSERT_TRUE(model.WriteFile(dir_ / "link.txt"));
    // A rename onto the link's own name would turn it into a regular file and leave target.txt
    // with the old text. Both checks together rule that out.
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
    EXPECT_EQ(ReadBytes(dir_ / "target.txt"), "new\n");
}

TEST_F(EditorModelFiles, FailedWriteLeavesNoFileAndKeepsModified) {
    WriteBytes(dir_ / "plain", "x");
    EditorModel model = LoadedModel("text\n");
    // Makes the model modified before the write, so the later check can tell whether a failed
    // write cleared the mark.
    ASSERT_TRUE(model.InsertText({0, 0}, "new "));
    // "plain" is a regular file, so no path below it can be created.
    EXPECT_FALSE(model.WriteFile(dir_ / "plain" / "inside.txt"));
    EXPECT_TRUE(model.Modified());
    // The one entry is "plain"; a temporary file left behind would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(EditorModelFiles, FailedRenameKeepsTheOldEntryAndRemovesTheTemporary) {
    // A directory cannot be replaced by a file: the rename fails after the write.
    fs::create_directory(dir_ / "taken");
    // With a child inside, the check can tell the old directory from a new one made under the same
    // name.
    WriteBytes(dir_ / "taken" / "child", "x");
    EditorModel model = LoadedModel("text\n");
    EXPECT_FALSE(model.WriteFile(dir_ / "taken"));
    EXPECT_TRUE(fs::is_directory(dir_ / "taken"));
    EXPECT_EQ(ReadBytes(dir_ / "taken" / "child"), "x");
    // The iterator does not descend, so "taken" counts as one and its child is not counted.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace quillet::editor
