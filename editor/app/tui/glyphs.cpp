#include "editor/app/tui/glyphs.h"

#include <cwchar>

namespace quillet::app::tui {
namespace {

bool utf8Display = false;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Length of a valid UTF-8 sequence at pos and its code point; 0 when invalid.
int DecodeUtf8(std::string_view text, size_t pos, char32_t &codePoint) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() - pos < static_cast<size_t>(length)) return 0;
    const auto second = static_cast<unsigned char>(text[pos + 1]);
    if (second < low || second > high) return 0;
    for (int i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + static_cast<size_t>(i)]);
        if (!IsContinuation(byte)) return 0;
        codePoint = (codePoint << 6) | (byte & 0x3F);
    }
    return length;
}

}  // namespace

void SetUtf8Display(bool enabled) { utf8Display = enabled; }
bool Utf8Display() { return utf8Display; }

Glyph GlyphAt(std::string_view text, int pos, int cell) {
    const auto at = static_cast<size_t>(pos);
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte == '\t') return {1, kTabWidth - cell % kTabWidth, GlyphKind::Tab};
    if (byte < 0x20 || byte == 0x7F) return {1, 2, GlyphKind::Control};
    if (byte < 0x80) return {1, 1, GlyphKind::Plain};
    if (!utf8Display) return {1, 1, GlyphKind::Unprintable};
    char32_t codePoint = 0;
    const int length = DecodeUtf8(text, at, codePoint);
    if (length == 0) return {1, 1, GlyphKind::Unprintable};
    const int width = wcwidth(static_cast<wchar_t>(codePoint));
    // Combining and unprintable characters get a cell of their own.
    if (width < 1) return {length, 1, GlyphKind::Unprintable};
    return {length, width, GlyphKind::Plain};
}

int CellOf(std::string_view text, int pos) {
    const int length = static_cast<int>(text.size());
    int cell = 0;
    int at = 0;
    while (at < length && at < pos) {
        const Glyph glyph = GlyphAt(text, at, cell);
        at += glyph.bytes;
        cell += glyph.cells;
    }
    return pos > length ? cell + (pos - length) : cell;
}

int PositionAtCell(std::string_view text, int cell, bool pastEnd) {
    const int length = static_cast<int>(text.size());
    int at = 0;
    int start = 0;
    while (at < length) {
        const Glyph glyph = GlyphAt(text, at, start);
        if (cell < start + glyph.cells) return at;
        at += glyph.bytes;
        start += glyph.cells;
    }
    return pastEnd && cell > start ? length + (cell - start) : length;
}

int NextPosition(std::string_view text, int pos) {
    if (pos >= static_cast<int>(text.size())) return pos + 1;
    return pos + GlyphAt(text, pos, 0).bytes;
}

int PreviousPosition(std::string_view text, int pos) {
    const int length = static_cast<int>(text.size());
    if (pos > length) return pos - 1;
    int at = 0;
    int previous = 0;
    while (at < pos) {
        previous = at;
        at += GlyphAt(text, at, 0).bytes;
    }
    return previous;
}

int CellWidth(std::string_view text) { return CellOf(text, static_cast<int>(text.size())); }

}  // namespace quillet::app::tui
