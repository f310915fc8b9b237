/*
 * Builds the expected text line by line. CommentColumns sets the line ending aside, DrawLine maps
 * the rest to characters with byte ranges and screen cells, and CommentLine puts the markers
 * around the bytes the rectangle covers. Decoding depends on the thread's locale, so DrawLine must
 * run between the two uselocale calls.
 */
#include "tests/cli/column_reference.h"

#include <algorithm>
#include <clocale>
#include <cwchar>
#include <locale.h>
#include <stdexcept>
#include <vector>

namespace quillet::testing {
namespace {

// A character with the marks of no width that follow it.
struct Drawn {
    size_t from = 0;  // bytes [from, to)
    size_t to = 0;
    int cell = 0;  // first cell
    int cells = 0;
};

std::vector<Drawn> DrawLine(const std::string &line, int tabSize) {
    std::vector<Drawn> drawn;
    std::mbstate_t state{};
    int cell = 0;
    for (size_t at = 0; at < line.size();) {
        const auto byte = static_cast<unsigned char>(line[at]);
        size_t bytes = 1;
        int cells = 1;
        if (byte == '\t') {
            // With stops of 8, a tab at cell 5 takes 3 cells and one at cell 8 takes a full 8.
            cells = tabSize - cell % tabSize;
        } else if (byte < 0x20 || byte == 0x7F) {
            cells = 2;
        } else if (byte >= 0x80) {
            wchar_t wide = 0;
            const size_t read = std::mbrtowc(&wide, line.data() + at, line.size() - at, &state);
            // An invalid or cut-off sequence takes one byte and one cell. The state is cleared so
            // that decoding starts afresh at the next byte.
            if (read == static_cast<size_t>(-1) || read == static_cast<size_t>(-2) || read == 0) {
                state = {};
            } else {
                bytes = read;
                const int width = ::wcwidth(wide);
                if (width == 0 && !drawn.empty() && drawn.back().to == at) {
                    drawn.back().to += bytes;
                    at += bytes;
                    continue;
                }
                cells = width < 0 ? 1 : width;
            }
        }
        drawn.push_back({at, at + bytes, cell, cells});
        cell += cells;
        at += bytes;
    }
    return drawn;
}

std::string CommentLine(const std::string &line, const ColumnComment &block) {
    const std::vector<Drawn> drawn = DrawLine(line, block.tabSize);
    const int cells = drawn.empty() ? 0 : drawn.back().cell + drawn.back().cells;
    size_t from = line.size(), to = line.size();
    bool found = false;
    for (const Drawn &d : drawn) {
        // A mark of no width that opens a line has nothing to join; it is treated as one cell wide
        // here so that the rectangle can still cover it.
        const int width = d.cells > 0 ? d.cells : 1;
        if (d.cell >= block.right || d.cell + width <= block.left) continue;
        if (!found) from = d.from;
        found = true;
        to = d.to;
    }
    // Nothing is covered only when the line ends at or before the left edge: 3 cells with left 5
    // give 2 spaces.
    const std::string before(static_cast<size_t>(found ? 0 : block.left - cells), ' ');
    std::string out = line.substr(0, from) + before + block.begin + line.substr(from, to - from);
    if (!block.end.empty()) {
        // For 3 cells and [5, 8) this is 8 - 5 = 3 spaces after the begin marker; for 6 cells it
        // is 8 - 6 = 2.
        const int pastEnd = block.right - std::max(cells, block.left);
        if (to == line.size() && pastEnd > 0) out += std::string(static_cast<size_t>(pastEnd), ' ');
        out += block.end;
    }
    return out + line.substr(to);
}

}  // namespace

std::string CommentColumns(const std::string &text, const ColumnComment &block) {
    const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    if (utf8 == nullptr) throw std::runtime_error("no C.UTF-8 locale");
    const locale_t previous = uselocale(utf8);
    std::string out;
    int number = 0;
    for (size_t at = 0; at < text.size(); ++number) {
        const size_t newline = text.find('\n', at);
        const size_t next = newline == std::string::npos ? text.size() : newline + 1;
        std::string line = text.substr(at, next - at);
        std::string ending;
        // Taking off "\r\n" as well keeps padding and markers before the ending; inserting at the
        // front keeps its order.
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
            ending.insert(ending.begin(), line.back());
            line.pop_back();
        }
        const bool inBlock = number >= block.firstLine && number <= block.lastLine;
        out += (inBlock ? CommentLine(line, block) : line) + ending;
        at = next;
    }
    // The old locale goes back first, as a locale still in use must not be freed.
    uselocale(previous);
    freelocale(utf8);
    return out;
}

}  // namespace quillet::testing
