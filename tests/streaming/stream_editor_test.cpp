// The streaming editor answering the editor commands as a walk sends them:
// rereads and one step back served from its window, nothing further back,
// a line past its limit refused rather than cut, the byte order mark kept
// aside.
#include "editor/streaming/stream_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <string>

#include "host/editor_records.h"
#include "tests/streaming/text_source.h"

namespace {

using quillet::editor::Block;
using quillet::editor::BlockKind;
using namespace quillet::streaming;

// A streaming editor over `text` writing to memory.
class Streamed {
public:
    Streamed(const std::string &text, int lines, size_t maxLineBytes = INT_MAX)
        : source_(text), reader_(source_), editor_(reader_, out_.file(), lines, 8, maxLineBytes) {}

    StreamEditor &editor() { return editor_; }
    EditorGetString Read(int line) {
        EditorGetString string{};
        string.StringNumber = line;
        last_ = editor_.Serve(ECTL_GETSTRING, &string);
        return string;
    }
    int Insert(int line, int pos, const char *text) {
        EditorSetPosition position{line, pos, -1, -1, -1, 0};
        if (editor_.Serve(ECTL_SETPOSITION, &position) == 0) return 0;
        return editor_.Serve(ECTL_INSERTTEXT, const_cast<char *>(text));
    }
    int last() const { return last_; }
    std::string Written() {
        EXPECT_TRUE(editor_.Finish());
        return out_.Written();
    }

private:
    quillet::testing::TextSource source_;
    LineReader reader_;
    quillet::testing::MemoryOutput out_;
    StreamEditor editor_;
    int last_ = 0;
};

TEST(StreamEditor, ServesTheLineAboveButNothingFurtherBack) {
    Streamed streamed("one\ntwo\nthree\nfour\n", 5);
    streamed.editor().SetBlock({BlockKind::Stream, 0, 0, 2, 0});
    EXPECT_EQ(std::string(streamed.Read(0).StringText, 3), "one");
    EXPECT_EQ(streamed.Read(1).SelEnd, -1);
    const EditorGetString past = streamed.Read(2);
    EXPECT_EQ(past.SelStart, 0);
    EXPECT_EQ(past.SelEnd, 0);
    // The one step back closes a pair on the line above.
    EXPECT_EQ(streamed.Insert(1, 3, "*/"), 1);
    EXPECT_EQ(streamed.Insert(0, 0, "/*"), 0);
    streamed.Read(0);
    EXPECT_EQ(streamed.last(), 0);
    // Past the text.
    streamed.Read(5);
    EXPECT_EQ(streamed.last(), 0);
    EXPECT_EQ(streamed.Written(), "one\ntwo*/\nthree\nfour\n");
}

TEST(StreamEditor, TheLineAboveOutlivesAReadThatMovesOrGrowsTheBuffer) {
    // The line below is longer than the reader's buffer, and the line
    // above is as read, never edited.
    const std::string longLine(3 << 18, 'x');
    Streamed streamed("a\nb\n" + longLine + "\n", 4);
    streamed.editor().SetBlock({BlockKind::Stream, 0, 0, 2, 0});
    EXPECT_EQ(streamed.Insert(0, 0, "/*"), 1);
    EXPECT_EQ(streamed.Read(1).SelEnd, -1);
    EXPECT_EQ(streamed.Read(2).StringLength, static_cast<int>(longLine.size()));
    const EditorGetString above = streamed.Read(1);
    EXPECT_EQ(std::string(above.StringText, above.StringLength), "b");
    EXPECT_EQ(streamed.Insert(1, 1, "*/"), 1);
    EXPECT_EQ(streamed.Written(), "/*a\nb*/\n" + longLine + "\n");
}

TEST(StreamEditor, UnchangedLinesAroundEditsComeOutAsReadAcrossManyReads) {
    // Several buffers' worth of lines of every length, handed out in pieces
    // that end inside lines; a few lines are edited, the walk stops short
    // of the end, and the rest is copied as it stands.
    std::string text;
    std::string expected;
    const int lines = 40000;
    for (int line = 0; line < lines; ++line) {
        const std::string body(static_cast<size_t>(line % 97), static_cast<char>('a' + line % 26));
        const std::string ending = line % 5 == 0 ? "\r\n" : "\n";
        text += body + ending;
        expected += (line % 997 == 0 && line < lines - 500 ? "#" : "") + body + ending;
    }
    text += "tail";
    expected += "tail";
    quillet::testing::TextSource source(text, 100003);
    LineReader reader(source);
    quillet::testing::MemoryOutput out;
    StreamEditor editor(reader, out.file(), lines + 1, 8);
    editor.SetBlock({BlockKind::Stream, 0, 0, lines, 4});
    for (int line = 0; line < lines - 500; ++line) {
        EditorGetString string{};
        string.StringNumber = line;
        ASSERT_EQ(editor.Serve(ECTL_GETSTRING, &string), 1);
        if (line % 997 != 0) continue;
        EditorSetPosition position{line, 0, -1, -1, -1, 0};
        ASSERT_EQ(editor.Serve(ECTL_SETPOSITION, &position), 1);
        ASSERT_EQ(editor.Serve(ECTL_INSERTTEXT, const_cast<char *>("#")), 1);
    }
    ASSERT_TRUE(editor.Finish());
    EXPECT_EQ(editor.LastByte(), 'l');
    EXPECT_TRUE(out.Written() == expected);
}

// Hands out its text in one read, then fails.
class FailingSource final : public quillet::streaming::ByteSource {
public:
    explicit FailingSource(std::string text) : text_(std::move(text)) {}
    size_t Read(char *into, size_t size) override {
        if (given_) throw std::runtime_error("the disk failed");
        given_ = true;
        const size_t count = std::min(size, text_.size());
        std::memcpy(into, text_.data(), count);
        return count;
    }

private:
    std::string text_;
    bool given_ = false;
};

TEST(StreamEditor, AReadThatFailsEndsTheWalk) {
    // The second line fills the reader's buffer, which grows before the
    // read that fails; the line above must not be served from the old one.
    FailingSource source("a\n" + std::string((1 << 18) - 2, 'b'));
    LineReader reader(source);
    quillet::testing::MemoryOutput out;
    StreamEditor editor(reader, out.file(), 2, 8);
    editor.SetBlock({BlockKind::Stream, 0, 0, 1, 1});
    EditorGetString line{};
    EXPECT_EQ(editor.Serve(ECTL_GETSTRING, &line), 1);
    line.StringNumber = 1;
    EXPECT_EQ(editor.Serve(ECTL_GETSTRING, &line), 0);
    line.StringNumber = 0;
    EXPECT_EQ(editor.Serve(ECTL_GETSTRING, &line), 0);
    EditorSetPosition position{0, 1, -1, -1, -1, 0};
    EXPECT_EQ(editor.Serve(ECTL_SETPOSITION, &position), 0);
    EXPECT_EQ(editor.Serve(ECTL_INSERTTEXT, const_cast<char *>("*/")), 0);
    EXPECT_THROW(editor.RaiseFailure(), std::runtime_error);
}

TEST(StreamEditor, ALinePastItsLimitIsRefusedAndSaid) {
    Streamed streamed("abcdef\n", 2, 8);
    streamed.editor().SetBlock({BlockKind::Stream, 0, 1, 0, 4});
    EXPECT_EQ(streamed.Insert(0, 1, "/*"), 1);
    EXPECT_EQ(streamed.Read(0).SelEnd, 6);
    EXPECT_EQ(streamed.Insert(0, 6, "*/"), 0);
    EXPECT_THROW(streamed.editor().RaiseFailure(), LineLimitPassed);
    // Padding counts too.
    Streamed padded("ab\n", 2, 8);
    EXPECT_EQ(padded.Insert(0, 7, "//"), 0);
    EXPECT_THROW(padded.editor().RaiseFailure(), LineLimitPassed);
}

TEST(StreamEditor, KeepsTheByteOrderMarkAsideAndPadsPastALineEnd) {
    Streamed streamed("\xEF\xBB\xBF" "ab\r\nc", 2);
    streamed.editor().SetBlock({BlockKind::Column, 0, 3, 1, 4});
    const EditorGetString first = streamed.Read(0);
    EXPECT_EQ(first.StringLength, 2);
    EXPECT_STREQ(first.StringEOL, "\r\n");
    EXPECT_EQ(first.SelStart, 3);
    EXPECT_EQ(streamed.Insert(0, 3, "#"), 1);
    EXPECT_EQ(streamed.Read(0).SelEnd, 5);
    EXPECT_EQ(streamed.Written(), "\xEF\xBB\xBF" "ab #\r\nc");
}

TEST(StreamEditor, PositionsCountCharacters) {
    Streamed streamed("\xC3\xA9t\xC3\xA9\n", 2);
    streamed.editor().SetBlock({BlockKind::Stream, 0, 3, 0, 5});
    const EditorGetString line = streamed.Read(0);
    EXPECT_EQ(line.StringLength, 3);
    EXPECT_EQ(line.SelStart, 2);
    EXPECT_EQ(line.SelEnd, 3);
    EXPECT_EQ(streamed.Insert(0, 2, "<"), 1);
    EXPECT_EQ(streamed.Read(0).SelEnd, 4);
    EXPECT_EQ(streamed.Written(), "\xC3\xA9t<\xC3\xA9\n");
}

}  // namespace
