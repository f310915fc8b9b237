#pragma once
// Forms the hive's header, section and value lines.
#include "platform/registry/hive_format.h"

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
