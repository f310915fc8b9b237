#pragma once
// Characters of a line of UTF-8 text. One valid UTF-8 sequence is one
// character; every byte that is not part of one is a character of its own,
// so text in a single-byte code page still counts byte by byte. Positions
// past the line's end count one character per byte, as padding spaces do.
// On a line of plain ASCII every mapping is the identity.
#include <cstddef>
#include <string_view>

namespace quillet::text {

struct Utf8Char {
    int bytes = 1;         // 1 to 4
    char32_t code = 0;     // the code point; the byte itself when not valid UTF-8
    bool valid = true;     // a valid sequence (every ASCII byte is one)
};

// The character that starts at byte `at` (< text.size()).
Utf8Char CharAt(std::string_view text, size_t at);

// True when no byte has its top bit set.
bool IsAscii(std::string_view text);

int CharCount(std::string_view text);
// Byte offset of character `index` (>= 0).
int ByteOfChar(std::string_view text, int index);
// Index of the character that holds byte `offset` (>= 0).
int CharOfByte(std::string_view text, int offset);
// A selection's edge as the plug-in counts it (characters), from a byte
// offset or -1; the identity on a line of ASCII.
inline int CharOfSelection(std::string_view text, bool ascii, int offset) {
    return ascii || offset < 0 ? offset : CharOfByte(text, offset);
}
// Whether byte `offset` starts a character (or lies at or past the end).
bool IsCharStart(std::string_view text, int offset);
// The longest head of `text` of at most `limit` bytes that ends between
// characters.
std::string_view WholeCharsWithin(std::string_view text, size_t limit);
// True when the text is valid UTF-8 throughout.
bool IsValidUtf8(std::string_view text);

}  // namespace quillet::text
