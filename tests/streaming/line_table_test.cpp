// A chunk's line table, cut in one pass over blocks of bytes, against the
// table a line-by-line split gives with the text layer's own tests of each
// line: on real files, and on random texts dense with the bytes that matter
// (LF, CR, tabs, controls, DEL, high bytes) at every place in a block.
#include "editor/streaming/line_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "editor/text/screen_cells.h"
#include "editor/text/utf8_chars.h"

namespace {

using namespace quillet::streaming;

std::vector<uint64_t> SplitTable(const std::string &text, bool last) {
    std::vector<uint64_t> lines;
    const auto flags = [](std::string_view line) -> uint64_t {
        if (quillet::text::IsPlainAscii(line)) return 0;
        return kEntryNotPlain | (quillet::text::IsAscii(line) ? 0 : kEntryHighByte);
    };
    size_t start = 0;
    for (size_t lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1) {
        const bool crlf = lf > start && text[lf - 1] == '\r';
        const std::string_view line(text.data() + start, lf - start - crlf);
        lines.push_back((lf + 1) << kEntryFlagBits | flags(line) | (crlf ? kEntryCarriageReturn : 0));
    }
    if (last) {
        lines.push_back(text.size() << kEntryFlagBits |
                        flags(std::string_view(text).substr(start)));
    }
    return lines;
}

void ExpectSameTable(const std::string &text, const std::string &what) {
    for (const bool last : {false, true}) {
        std::vector<uint64_t> cut;
        CutLines(text.data(), text.size(), last, cut);
        const std::vector<uint64_t> split = SplitTable(text, last);
        ASSERT_EQ(cut.size(), split.size()) << what << ", last " << last;
        for (size_t line = 0; line < cut.size(); ++line) {
            ASSERT_EQ(cut[line], split[line]) << what << ", line " << line << ", last " << last;
        }
    }
}

TEST(LineTable, RandomTextsCutAsTheirLinesSplit) {
    // Each byte drawn from those a line's entry depends on, and plain ones.
    const std::string bytes = std::string("\n\r\t\x1f\x7f\x80\xe9\xff ~az", 12) + std::string(1, '\0');
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        const size_t size = random() % 300;
        // Sparse specials in some texts, so that long lines cross blocks.
        const unsigned plainShare = random() % 4 == 0 ? 95 : 40;
        std::string text(size, 'a');
        for (char &byte : text) {
            if (random() % 100 >= plainShare) byte = bytes[random() % bytes.size()];
        }
        ExpectSameTable(text, "random text " + std::to_string(round));
    }
}

TEST(LineTable, CarriageReturnsAndLineFeedsAtBlockEdgesCutAsSplit) {
    // A CR at a block's last byte before an LF that starts the next one, a
    // lone CR there, an LF at either edge, and a line that ends at the edge.
    for (size_t edge : {63, 64, 127, 128}) {
        for (const std::string ending : {"\r\n", "\r", "\n", "\r\r\n", "\n\n", "\xe9\r\n", "\x01\n"}) {
            for (size_t before = 0; before < 3; ++before) {
                const size_t at = edge - before;
                std::string text(at, 'x');
                text += ending + std::string(70, 'y') + "\n" + "tail";
                ExpectSameTable(text, "ending at byte " + std::to_string(at));
            }
        }
    }
}

TEST(LineTable, RealFilesCutAsTheirLinesSplit) {
    // Headers, licences and compressed documentation: CRLF, tabs, binary.
    size_t files = 0;
    for (const char *folder : {"/usr/include", "/usr/share/common-licenses", "/usr/share/doc"}) {
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
             !error && it != std::filesystem::recursive_directory_iterator() && files < 400;
             it.increment(error)) {
            if (!it->is_regular_file(error) || it->file_size(error) > (size_t{4} << 20)) continue;
            std::ifstream in(it->path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            ExpectSameTable(text.str(), it->path().string());
            ++files;
        }
    }
    EXPECT_GT(files, 0u);
}

}  // namespace
