/*
 * Decodes UTF-8 and converts between byte offsets and character indexes. CharAt is the one
 * decoder: it reports a malformed byte as a character of length 1, so loops that add its length
 * make progress on any input and pick up again at the next byte. The index mappings use
 * AsciiPrefix to jump over leading ASCII, where bytes and characters match, and decode one
 * character at a time from there.
 */
#include "editor/text/utf8_chars.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace quillet::text {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The first byte at or after `from` that is not ASCII, eight at a time;
// looks no further than `limit`.
size_t AsciiPrefix(std::string_view text, size_t from, size_t limit = SIZE_MAX) {
    constexpr uint64_t kHighBits = 0x8080808080808080u;
    const size_t end = std::min(text.size(), limit);
    size_t at = from;
    for (; at + 8 <= end; at += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + at, sizeof word);
        // The word only shows that a high byte is present; the byte loop below finds which one.
        // That loop also handles a tail shorter than eight bytes.
        if ((word & kHighBits) != 0) break;
    }
    while (at < end && static_cast<unsigned char>(text[at]) < 0x80) ++at;
    return at;
}

}  // namespace

Utf8Char CharAt(std::string_view text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return {1, lead, true};
    const Utf8Char invalid{1, lead, false};
    int length = 0;
    char32_t code = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    // 0xC0 and 0xC1 are left out because they could only encode ASCII in two bytes. They end up
    // invalid, as do stray continuation bytes and leads above 0xF4.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        return invalid;
    }
    // A sequence cut off by the end of the text is invalid, and this check keeps the reads below
    // in bounds. The subtraction relies on at being less than the size.
    if (text.size() - at < static_cast<size_t>(length)) return invalid;
    const auto second = static_cast<unsigned char>(text[at + 1]);
    if (second < low || second > high) return invalid;
    for (int i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[at + static_cast<size_t>(i)]);
        if (!IsContinuation(byte)) return invalid;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        code = (code << 6) | (byte & 0x3F);
    }
    return {length, code, true};
}

bool IsAscii(std::string_view text) {
    // All bytes ORed together, with no branch per word: lines are short and
    // mostly ASCII, so finding the first high byte early rarely pays.
    uint64_t any = 0;
    size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + at, sizeof word);
        any |= word;
    }
    uint8_t tail = 0;
    for (; at < text.size(); ++at) tail |= static_cast<uint8_t>(text[at]);
    return ((any & 0x8080808080808080u) | (tail & 0x80u)) == 0;
}

int CharCount(std::string_view text) {
    size_t at = AsciiPrefix(text, 0);
    int count = static_cast<int>(at);
    while (at < text.size()) {
        at += static_cast<size_t>(CharAt(text, at).bytes);
        ++count;
        // Skipping the next ASCII run here keeps mixed text from being decoded byte by byte.
        const size_t plain = AsciiPrefix(text, at);
        count += static_cast<int>(plain - at);
        at = plain;
    }
    return count;
}

int ByteOfChar(std::string_view text, int index) {
    if (index <= 0) return index;
    const auto wanted = static_cast<size_t>(index);
    size_t at = AsciiPrefix(text, 0, wanted);
    // Everything before the wanted character is ASCII, so byte and index agree. A prefix that
    // stops short met a high byte or the end of the text.
    if (at == wanted) return index;
    auto chars = static_cast<int>(at);
    while (chars < index && at < text.size()) {
        at += static_cast<size_t>(CharAt(text, at).bytes);
        ++chars;
    }
    // Past the end a character is a byte; the bytes saturate at INT_MAX.
    return static_cast<int>(std::min<int64_t>(static_cast<int64_t>(at) + (index - chars), INT_MAX));
}

int CharOfByte(std::string_view text, int offset) {
    if (offset <= 0) return offset;
    const auto target = static_cast<size_t>(offset);
    size_t at = AsciiPrefix(text, 0, target);
    if (at == target) return offset;
    auto chars = static_cast<int>(at);
    while (at < text.size()) {
        const size_t next = at + static_cast<size_t>(CharAt(text, at).bytes);
        // The target lies inside this character, so its index is the answer. In "a" followed by a
        // two-byte character, byte 2 gives 1; byte 5, past the end, gives 2 + (5 - 3) = 4.
        if (next > target) return chars;
        at = next;
        ++chars;
    }
    return chars + static_cast<int>(target - at);
}

bool IsCharStart(std::string_view text, int offset) {
    const auto target = static_cast<size_t>(offset);
    if (target >= text.size()) return true;
    if (!IsContinuation(static_cast<unsigned char>(text[target]))) return true;
    // A continuation byte starts a character unless a sequence covers it;
    // a sequence is at most 4 bytes long.
    const size_t from = target >= 3 ? target - 3 : 0;
    // Trying each earlier position is enough without knowing where characters start, since a valid
    // sequence holds no second lead byte. For E2 82 AC and offset 2, the sequence at 0 reaches
    // byte 3, so the answer is false.
    for (size_t at = from; at < target; ++at) {
        const Utf8Char ch = CharAt(text, at);
        if (ch.bytes > 1 && at + static_cast<size_t>(ch.bytes) > target) return false;
    }
    return true;
}

std::string_view WholeCharsWithin(std::string_view text, size_t limit) {
    if (text.size() <= limit) return text;
    size_t end = 0;
    while (end < text.size()) {
        const size_t next = end + static_cast<size_t>(CharAt(text, end).bytes);
        // A character that would cross the limit is dropped whole: a two-byte and a three-byte
        // character with limit 4 leave 2 bytes.
        if (next > limit) break;
        end = next;
    }
    return text.substr(0, end);
}

bool IsValidUtf8(std::string_view text) {
    // ASCII runs are skipped before each decode, so CharAt sees just the bytes that need checking.
    // Empty text counts as valid.
    for (size_t at = AsciiPrefix(text, 0); at < text.size(); at = AsciiPrefix(text, at)) {
        const Utf8Char ch = CharAt(text, at);
        if (!ch.valid) return false;
        at += static_cast<size_t>(ch.bytes);
    }
    return true;
}

}  // namespace quillet::text
