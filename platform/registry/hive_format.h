#pragma once
// The hive's text form, that of a registry export: a "REGEDIT4" line, then
// "[key path]" section lines, each followed by its value lines
//   "name"="text"   "name"=dword:0000002a   "name"=hex:01,02   "name"=hex(7):..
// ("@" names the default value). The reader (hive_reader.h) walks the text
// entry by entry; the writer (hive_writer.h) forms header, section and value
// lines.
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
