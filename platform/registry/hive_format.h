#pragma once
// The hive's text form, that of a registry export: a "REGEDIT4" line, then
// "[key path]" section lines, each followed by its value lines
//   "name"="text"   "name"=dword:0000002a   "name"=hex:01,02   "name"=hex(7):..
// ("@" names the default value). The reader walks the text entry by entry;
// the writer forms header, section and value lines.
#include <cstddef>
#include <cstdint>

#include "platform/registry/hive_stream.h"

// Names longer than this are kept cut short and flagged; they never equal a
// name the registry calls are asked for, which are all shorter.
constexpr size_t kHiveNameCapacity = 1024;

struct HiveName {
    char text[kHiveNameCapacity];
    size_t length;
    bool cut;
};

enum HiveEntryKind { kHiveHeader, kHiveBlank, kHiveComment, kHiveSection, kHiveValue };

enum HiveStatus { kHiveOk, kHiveMalformed, kHiveReadFailed, kHiveWriteFailed };

// One line of the text (a value line with its continuation lines).
struct HiveEntry {
    HiveEntryKind kind;
    uint64_t start;        // input offsets of its bytes, line end included
    uint64_t end;
    bool endsLine;         // false for a last line that has no line end
    bool crlf;             // its line end is CR LF
    const HiveName *name;  // section: the key path; value: its name (empty: default)
    uint32_t type;         // value: its type
};

// What the reader reports. A value's decoded data arrive in pieces after
// valueStarts and before the value's entry. Any callback may be null.
struct HiveReadEvents {
    void *context;
    void (*valueStarts)(void *context, const HiveName *name, uint32_t type);
    void (*valueBytes)(void *context, const uint8_t *bytes, size_t count);
    void (*entry)(void *context, const HiveEntry *entry);
};

// Reads the whole input. An empty input is an empty hive. Anything the
// format does not allow (another header, a bad escape or hex byte, a value
// before any section, deletion lines) gives kHiveMalformed.
HiveStatus HiveRead(HiveSource *source, const HiveReadEvents *events);

void HiveWriteLineEnd(HiveSink *sink, bool crlf);
// "REGEDIT4" and the blank line after it.
void HiveWriteHeader(HiveSink *sink, bool crlf);
void HiveWriteSection(HiveSink *sink, const char *path, size_t length, bool crlf);
// A value line in the form that carries the data exactly: quoted text for
// REG_SZ data with one final NUL and no other NUL, CR or LF; dword: for 4-byte
// REG_DWORD; hex: for REG_BINARY; hex(type): for anything else. Long hex data
// are continued on indented lines. An empty name writes the default value.
void HiveWriteValue(HiveSink *sink, const char *name, size_t nameLength, uint32_t type,
                    const uint8_t *data, size_t size, bool crlf);
