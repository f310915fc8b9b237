#include "fuzz/reference_cells.h"

#include <algorithm>
#include <vector>

#include "editor/text/cell_width.h"

namespace quillet::fuzz {
namespace {

struct Char {
    int bytes = 1;
    bool valid = false;
    char32_t code = 0;
};

// The UTF-8 sequence starting at `at`, or one invalid byte: the bits of
// the longest sequence the lead byte promises, refused when it is cut
// short, overlong, a surrogate or past U+10FFFF.
Char Decode(std::string_view text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return {1, true, lead};
    int length = 0;
    if ((lead & 0xE0) == 0xC0) length = 2;
    else if ((lead & 0xF0) == 0xE0) length = 3;
    else if ((lead & 0xF8) == 0xF0) length = 4;
    else return {};
    if (at + static_cast<size_t>(length) > text.size()) return {};
    char32_t code = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + static_cast<size_t>(i)]);
        if ((byte & 0xC0) != 0x80) return {};
        code = (code << 6) | (byte & 0x3F);
    }
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kLeast[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return {};
    return {length, true, code};
}

// Cells of a character drawn from `cell`: a tab to the next stop, a control
// byte as two (^X), C1 controls and invalid bytes as one.
int CellsOf(const Char &ch, int cell, int tabSize) {
    if (!ch.valid) return 1;
    if (ch.code == '\t') return tabSize - cell % tabSize;
    if (ch.code < 0x20 || ch.code == 0x7F) return 2;
    if (ch.code < 0xA0) return 1;
    return text::CodePointCells(ch.code);
}

bool IsMark(const Char &ch) { return ch.valid && ch.code >= 0x300 && text::CodePointCells(ch.code) == 0; }

}  // namespace

editor::LineSelection BytesInCells(std::string_view line, int left, int right, int tabSize) {
    // Every cluster: its bytes and the cells it is drawn on; one list for
    // every call, so that a selection allocates nothing.
    struct Cluster {
        int from, to, firstCell, lastCell;  // [from, to), [firstCell, lastCell)
    };
    static std::vector<Cluster> clusters;
    clusters.clear();
    int cell = 0;
    size_t at = 0;
    while (at < line.size()) {
        const Char ch = Decode(line, at);
        const int from = static_cast<int>(at);
        const int first = cell;
        cell += CellsOf(ch, cell, tabSize);
        at += static_cast<size_t>(ch.bytes);
        while (at < line.size() && IsMark(Decode(line, at))) at += static_cast<size_t>(Decode(line, at).bytes);
        clusters.push_back({from, static_cast<int>(at), first, std::max(cell, first + 1)});
    }
    // Past the end, every cell is a padding space of one byte.
    const int length = static_cast<int>(line.size());
    for (int padding = cell; padding < right; ++padding) {
        const int byte = length + (padding - cell);
        clusters.push_back({byte, byte + 1, padding, padding + 1});
    }
    editor::LineSelection selection;
    for (const Cluster &c : clusters) {
        if (c.lastCell <= left || c.firstCell >= right) continue;
        if (selection.start < 0) selection.start = c.from;
        selection.end = c.to;
    }
    return selection;
}

}  // namespace quillet::fuzz
