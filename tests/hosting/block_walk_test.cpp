// The "//" walk of the built plug-in over whole texts, as the editor runs it
// on a block of every line: the text after is what sed makes of the text
// before, and one undo gives the text back, one redo the commented text.
// Texts: real headers, and ones with lines far longer than the index reads
// ahead, lines about its block size, CRLF, UTF-8, tabs, and no last break.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "editor/hosting/plugin_host.h"
#include "editor/model/editor_model.h"
#include "tests/cli/scratch_folder.h"

namespace {

using namespace quillet;
using quillet::testing::ReadBytes;
using quillet::testing::ScratchFolder;

// Chooses the first kind, "//" by default.
class FirstItem final : public hosting::HostUi {
public:
    int Menu(const hosting::MenuRequest &) override { return 0; }
    int Dialog(hosting::DialogRequest &) override { return -1; }
};

class BlockWalk : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("QUILLET_REGISTRY", (folder_.path() / "registry.reg").c_str(), 1);
    }
    void TearDown() override { unsetenv("QUILLET_REGISTRY"); }

    // Every line with "//" in front, by sed.
    std::string Commented(const std::string &text) const {
        const std::string in = folder_.Write("in.txt", text);
        const std::string out = (folder_.path() / "out.txt").string();
        const std::string command = "sed 's|^|//|' '" + in + "' > '" + out + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return ReadBytes(out);
    }

    // Runs the walk over a block of every line of `text` (undo on), and
    // checks the text after it, after undo and after redo.
    void CheckWalk(const std::string &text) {
        // A byte order mark at the start is no part of the first line.
        const std::string_view mark = editor::kByteOrderMark;
        const bool marked = text.starts_with(mark);
        const std::string expected =
            marked ? std::string(mark) + Commented(text.substr(mark.size())) : Commented(text);
        editor::EditorModel model;
        ASSERT_TRUE(model.LoadBytes(text));
        // The last line is in the block unless it is the empty one after a
        // last line break (sed sees no line there).
        const int end = text.ends_with('\n') ? model.LineCount() - 1 : model.LineCount();
        const editor::Block block{editor::BlockKind::Stream, 0, 0, end, 0};
        ASSERT_TRUE(model.SetBlock(block));
        FirstItem ui;
        host_.OpenFromEditor(model, ui, 0);
        ASSERT_EQ(model.ToString(), expected);
        const editor::TextPosition cursor = model.Cursor();
        const editor::Block after = model.CurrentBlock();
        EXPECT_EQ(after.startLine, 0);
        EXPECT_EQ(after.endLine, end);

        ASSERT_TRUE(model.Undo());
        EXPECT_EQ(model.ToString(), text);
        EXPECT_FALSE(model.Modified());
        EXPECT_EQ(model.CurrentBlock(), block);
        EXPECT_FALSE(model.CanUndo());

        ASSERT_TRUE(model.Redo());
        EXPECT_EQ(model.ToString(), expected);
        EXPECT_EQ(model.Cursor(), cursor);
        EXPECT_EQ(model.CurrentBlock(), after);
        // Line by line too: views of lines, not only the whole text.
        if (expected.size() < (1u << 20)) {
            std::string lines = marked ? std::string(mark) : std::string();
            for (int line = 0; line < model.LineCount(); ++line) {
                lines += model.LineText(line);
                lines += editor::EndingText(model.LineEndingOf(line));
            }
            EXPECT_EQ(lines, expected);
        }
    }

    ScratchFolder folder_;
    hosting::PluginHost host_{PLUGIN_PATH};
};

std::string Repeated(const std::string &piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

TEST_F(BlockWalk, OverRealHeaders) {
    int walked = 0;
    for (const char *name : {"/usr/include/stdio.h", "/usr/include/stdlib.h", "/usr/include/unistd.h",
                             "/usr/include/elf.h"}) {
        if (!std::filesystem::exists(name)) continue;
        SCOPED_TRACE(name);
        CheckWalk(ReadBytes(name));
        ++walked;
    }
    if (walked == 0) GTEST_SKIP() << "no header of /usr/include to walk over";
}

TEST_F(BlockWalk, OverLinesOfEveryLengthAroundTheIndexBlock) {
    // Lines of 0 to 200 bytes, one after another, twice over (more lines
    // than the index takes ahead at once).
    std::string text;
    for (int round = 0; round < 2; ++round) {
        for (int length = 0; length <= 200; ++length) {
            text += std::string(static_cast<size_t>(length), static_cast<char>('a' + length % 26)) + "\n";
        }
        text += Repeated("x\n", 1500);
    }
    CheckWalk(text);
}

TEST_F(BlockWalk, OverLinesLongerThanTheIndexReadsAhead) {
    std::string text = Repeated("short\n", 100);
    text += std::string(300'000, 'L') + "\n";
    text += Repeated("short\n", 3000);
    text += std::string(70'000, 'M') + "\n" + std::string(65'536, 'N') + "\n";
    text += std::string(200'000, 'E');  // the last line, with no break
    CheckWalk(text);
}

TEST_F(BlockWalk, OverCrLfUtf8AndTabs) {
    const std::vector<std::string> texts = {
        Repeated("int x;\r\n", 3000),
        Repeated("crlf line\r\nlf line\n\r\n\n", 800) + "last",
        Repeated("Größe = \"€\"; // ☃\n\tnaïve\tτέλος\n", 1200),
        Repeated("\xEF\xBB\xBF" "mark in the text\n", 10) + Repeated("日本語のテキスト\r\n", 2000),
        "\xEF\xBB\xBF" + Repeated("after a byte order mark\n", 100),
        Repeated("lone\rcarriage return\n", 500),
        Repeated("\n", 5000),
    };
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        CheckWalk(texts[i]);
    }
}

}  // namespace
