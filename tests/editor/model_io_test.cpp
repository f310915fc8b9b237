// The model over files and streams, as quillet-edit reads and writes them:
// read whole, written in one pass.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "editor/app/command_error.h"
#include "editor/app/io/bounded_read.h"
#include "editor/app/io/file_sink.h"
#include "tests/editor/editor_test_support.h"

namespace quillet::editor {
namespace {

namespace fs = std::filesystem;
using testing::LoadedModel;

// Puts an input file in place for a test. The stream is a temporary that is destroyed at the end
// of its statement, so the bytes are flushed and the file closed before a loader opens it.
void WriteBytes(const fs::path &path, const std::string &bytes) {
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

class EditorModelFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X in place, so it needs a writable string; afterwards pattern
        // holds the name of the directory it made.
        std::string pattern = (fs::temp_directory_path() / "editor-model-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The model's text as written to a file.
    static std::string Written(const EditorModel &model) {
        std::FILE *file = std::tmpfile();
        // ASSERT macros return without a value, so a function that returns a string has to use
        // EXPECT.
        EXPECT_NE(file, nullptr);
        EXPECT_TRUE(app::WriteModelText(model, file));
        // C streams need a reposition between writing and reading. This one also flushes what was
        // written and goes back to the first byte.
        std::rewind(file);
        std::string bytes;
        char buffer[1 << 16];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, got);
        std::fclose(file);
        return bytes;
    }

    fs::path dir_;
};

TEST_F(EditorModelFiles, LoadsAndWritesBackTheSameBytes) {
    const std::string text = LargeText();
    WriteBytes(dir_ / "in.txt", text);
    const std::string path = (dir_ / "in.txt").string();
    EditorModel model;
    ASSERT_TRUE(model.LoadBuffer(app::ReadInput(path)));
    // 120000 ended lines, and "tail" as one more that has no ending.
    EXPECT_EQ(model.LineCount(), 120001);
    EXPECT_EQ(Written(model), text);
}

TEST_F(EditorModelFiles, WritesEditedLinesInPlaceOfTheOldOnes) {
    const std::string text = LargeText();
    WriteBytes(dir_ / "in.txt", text);
    EditorModel model;
    ASSERT_TRUE(model.LoadBuffer(app::ReadInput((dir_ / "in.txt").string())));
    std::string expected;
    for (int line = 0; line < model.LineCount(); ++line) {
        const bool edited = line % 5 != 4;  // runs of edited lines between untouched ones
        // Copied before the insert, because the expected text is built from the line as it was.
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
    EXPECT_EQ(Written(model), expected);
}

TEST_F(EditorModelFiles, LoadsAPipeOfUnknownSize) {
    const std::string text = LargeText();
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // A pipe holds far less than this text of about 1.4 MB, so writing it all before reading would
    // block for good. The second thread feeds the pipe while the model's side drains it.
    std::thread writer([&] {
        for (size_t at = 0; at < text.size();) {
            // write may take just part of what is offered, so the loop goes on from the count it
            // returned.
            const ssize_t put = write(ends[1], text.data() + at, text.size() - at);
            if (put <= 0) break;
            at += static_cast<size_t>(put);
        }
        // The reader sees the end of the data once the writing end is closed.
        close(ends[1]);
    });
    EditorModel model;
    struct stat status {};
    ASSERT_EQ(fstat(ends[0], &status), 0);
    EXPECT_TRUE(model.LoadBuffer(app::ReadAllBytes(ends[0], status, "the pipe")));
    // The reading end stays open until the writer is done, since writing to a pipe without a
    // reader raises SIGPIPE.
    writer.join();
    close(ends[0]);
    EXPECT_EQ(model.ToString(), text);
}

TEST_F(EditorModelFiles, WritesToAStream) {
    EditorModel model = LoadedModel("a\r\nb\nc");
    ASSERT_TRUE(model.InsertText({1, 1}, "!"));
    EXPECT_EQ(Written(model), "a\r\nb!\nc");
}

TEST_F(EditorModelFiles, FailedLoadLeavesTheModelAsItWas) {
    fs::create_directory(dir_ / "a directory");
    EditorModel model = LoadedModel("kept\n");
    for (const char *name : {"missing.txt", "a directory"}) {
        SCOPED_TRACE(name);
        // ReadInput is evaluated before LoadBuffer is entered, so when the read throws, the model
        // has not been touched.
        EXPECT_THROW(model.LoadBuffer(app::ReadInput((dir_ / name).string())), app::CommandError);
    }
    EXPECT_EQ(model.ToString(), "kept\n");
}

}  // namespace
}  // namespace quillet::editor
