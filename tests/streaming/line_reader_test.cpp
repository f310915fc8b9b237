// The line reader against a plain split of the same text, whatever sizes
// the source's reads come in: each line's text, ending and ASCII fact, and
// the lines before it still readable where they were until their chunks
// are released.
#include "editor/streaming/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/streaming/text_source.h"

namespace {

using quillet::editor::LineEnding;
using quillet::streaming::InputLine;
using quillet::streaming::LineReader;

struct Expected {
    std::string text;
    LineEnding ending;
    bool ascii;
};

std::vector<Expected> Split(const std::string &text) {
    std::vector<Expected> lines;
    size_t start = 0;
    for (;;) {
        const size_t lf = text.find('\n', start);
        std::string line = text.substr(start, lf == text.npos ? text.npos : lf - start);
        LineEnding ending = lf == text.npos ? LineEnding::None : LineEnding::Lf;
        if (ending == LineEnding::Lf && !line.empty() && line.back() == '\r') {
            line.pop_back();
            ending = LineEnding::CrLf;
        }
        const bool ascii = std::none_of(line.begin(), line.end(), [](char c) { return c & 0x80; });
        lines.push_back({line, ending, ascii});
        if (lf == text.npos) return lines;
        start = lf + 1;
    }
}

// Short and long lines, high bytes at every place in a word, CR alone and
// before LF, NUL bytes, and lines longer than the reader's buffer.
std::string MixedText() {
    std::string text = "ab\r\n\xC3\xA9\n\nx\ry\n";
    text.append(std::string("\0z\n", 3));
    for (size_t length = 30; length < 80; ++length) {
        std::string line(length, 'a');
        line[length % 37] = '\xE2';
        text += line + (length % 3 == 0 ? "\r\n" : "\n");
        text += std::string(length, 'b') + "\n";
    }
    text += std::string(300000, 'c') + "\n" + std::string(600000, 'd') + "\xFF\n";
    for (int n = 0; n < 20000; ++n) text += n % 97 == 0 ? "\xC3\xA9t\xC3\xA9\n" : "plain line of text\n";
    return text + "no final break";
}

class LineReaderTest : public ::testing::TestWithParam<size_t> {};

TEST_P(LineReaderTest, CutsLinesAsAPlainSplitDoes) {
    for (const std::string &text : {MixedText(), std::string(), std::string("\n"), std::string("\xC3")}) {
        const std::vector<Expected> expected = Split(text);
        quillet::testing::TextSource source(text, GetParam());
        LineReader reader(source);
        InputLine line;
        InputLine previous;
        for (size_t n = 0; n < expected.size(); ++n) {
            ASSERT_TRUE(reader.Next(line)) << n;
            EXPECT_EQ(line.text, expected[n].text) << n;
            EXPECT_EQ(line.ending, expected[n].ending) << n;
            EXPECT_EQ(line.ascii, expected[n].ascii) << n;
            // The ending follows the text in memory.
            const std::string_view ending = quillet::editor::EndingBytes(line.ending);
            EXPECT_EQ(std::string_view(line.text.data() + line.text.size(), ending.size()), ending);
            if (n > 0) {
                EXPECT_EQ(previous.text, expected[n - 1].text) << n;
                reader.ReleaseBefore(previous.chunk);
            }
            previous = line;
        }
        EXPECT_FALSE(reader.Next(line));
    }
}

INSTANTIATE_TEST_SUITE_P(ReadSizes, LineReaderTest, ::testing::Values(1, 7, 4096, size_t{1} << 22));

}  // namespace
