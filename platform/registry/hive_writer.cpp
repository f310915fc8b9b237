/*
 * Turns key paths and typed values into the text lines of a REGEDIT4 file and puts them in a sink.
 * HiveWriteValue writes the name, then chooses quotes, dword or hex from the type and the bytes,
 * and tells the hex form how many columns are used so that it knows when to continue on a new
 * line. A caller writes the header first and each section before its values. No function here
 * returns a status: a failed write shows in the sink.
 */
#include "platform/registry/hive_writer.h"

#include <cstring>

#include "platform/registry/registry_types.h"

namespace {

// Registry exports keep hex lines to about 80 columns.
constexpr size_t kHexLineColumns = 76;

const char kHexDigits[] = "0123456789abcdef";

void PutText(HiveSink *sink, const char *text) { HiveSinkPut(sink, text, std::strlen(text)); }

// Quoted, with backslash and double quote escaped; returns the columns used.
size_t PutQuoted(HiveSink *sink, const uint8_t *bytes, size_t count) {
    // Starts at 2 for the two quotes.
    size_t columns = 2;
    HiveSinkPutByte(sink, '"');
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i] == '\\' || bytes[i] == '"') {
            HiveSinkPutByte(sink, '\\');
            ++columns;
        }
        HiveSinkPutByte(sink, bytes[i]);
        ++columns;
    }
    HiveSinkPutByte(sink, '"');
    return columns;
}

void PutHexByte(HiveSink *sink, uint8_t byte) {
    const uint8_t digits[2] = {static_cast<uint8_t>(kHexDigits[byte >> 4]),
                               static_cast<uint8_t>(kHexDigits[byte & 0xF])};
    HiveSinkPut(sink, digits, 2);
}

// Text a quoted string carries exactly: one final NUL, no other NUL, no CR/LF.
bool FitsQuotes(uint32_t type, const uint8_t *data, size_t size) {
    if (type != REG_SZ || size == 0 || data[size - 1] != 0) return false;
    for (size_t i = 0; i + 1 < size; ++i)
        if (data[i] == 0 || data[i] == '\r' || data[i] == '\n') return false;
    return true;
}

// The data are little-endian and the text has the highest digit first: bytes 01 00 00 00 become
// dword:00000001.
void PutDword(HiveSink *sink, const uint8_t *data) {
    PutText(sink, "dword:");
    for (int i = 3; i >= 0; --i) PutHexByte(sink, data[i]);
}

void PutHexData(HiveSink *sink, uint32_t type, const uint8_t *data, size_t size, size_t columns,
                bool crlf) {
    if (type == REG_BINARY) {
        PutText(sink, "hex:");
        columns += 4;
    } else {
        PutText(sink, "hex(");
        // Counts "hex(" and "):" together; the digits are counted as they are written.
        columns += 6;
        bool leading = true;
        for (int shift = 28; shift >= 0; shift -= 4) {
            const uint32_t digit = type >> shift & 0xF;
            // Skips leading zeros but keeps the last digit, so type 0 gives hex(0) and type 0x10
            // gives hex(10).
            if (leading && digit == 0 && shift > 0) continue;
            leading = false;
            HiveSinkPutByte(sink, static_cast<uint8_t>(kHexDigits[digit]));
            ++columns;
        }
        PutText(sink, "):");
    }
    for (size_t i = 0; i < size; ++i) {
        PutHexByte(sink, data[i]);
        columns += 2;
        // Leaves before the comma, so a line is continued only when another byte follows.
        if (i + 1 == size) break;
        HiveSinkPutByte(sink, ',');
        // After "a"=hex: 8 columns are used and each byte with its comma adds 3, so the 23rd byte
        // reaches 77 and breaks the line; a continued line holds 25.
        if (++columns > kHexLineColumns) {
            HiveSinkPutByte(sink, '\\');
            HiveWriteLineEnd(sink, crlf);
            PutText(sink, "  ");
            columns = 2;
        }
    }
}

}  // namespace

void HiveWriteLineEnd(HiveSink *sink, bool crlf) { PutText(sink, crlf ? "\r\n" : "\n"); }

void HiveWriteHeader(HiveSink *sink, bool crlf) {
    PutText(sink, "REGEDIT4");
    HiveWriteLineEnd(sink, crlf);
    HiveWriteLineEnd(sink, crlf);
}

// The path is written as it stands, without escapes, so it must hold no line break.
void HiveWriteSection(HiveSink *sink, const char *path, size_t length, bool crlf) {
    HiveSinkPutByte(sink, '[');
    HiveSinkPut(sink, path, length);
    HiveSinkPutByte(sink, ']');
    HiveWriteLineEnd(sink, crlf);
}

void HiveWriteValue(HiveSink *sink, const char *name, size_t nameLength, uint32_t type,
                    const uint8_t *data, size_t size, bool crlf) {
    size_t columns = 1;
    if (nameLength == 0)
        HiveSinkPutByte(sink, '@');
    else
        columns = PutQuoted(sink, reinterpret_cast<const uint8_t *>(name), nameLength);
    HiveSinkPutByte(sink, '=');
    ++columns;
    if (FitsQuotes(type, data, size))
        PutQuoted(sink, data, size - 1);
    else if (type == REG_DWORD && size == 4)
        PutDword(sink, data);
    else
        PutHexData(sink, type, data, size, columns, crlf);
    HiveWriteLineEnd(sink, crlf);
}
