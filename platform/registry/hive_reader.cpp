#include "platform/registry/hive_reader.h"

#include <cstring>

#include "platform/registry/registry_types.h"

namespace {

struct Reader {
    HiveSource *source;
    const HiveReadEvents *events;
    HiveName name;
    uint8_t piece[256];  // decoded value data not yet reported
    size_t pieceLength;
};

int Peek(Reader *reader, size_t ahead = 0) { return HivePeek(reader->source, ahead); }
void Advance(Reader *reader, size_t count = 1) { HiveAdvance(reader->source, count); }
bool AtEnd(Reader *reader) { return Peek(reader) < 0; }

// Length of the line end at the cursor: 1 for LF, 2 for CR LF, else 0.
size_t LineEndAt(Reader *reader) {
    const int c = Peek(reader);
    if (c == '\n') return 1;
    if (c == '\r' && Peek(reader, 1) == '\n') return 2;
    return 0;
}

bool AtLineEnd(Reader *reader) { return AtEnd(reader) || LineEndAt(reader) != 0; }

void SkipBlanks(Reader *reader) {
    for (int c = Peek(reader); c == ' ' || c == '\t'; c = Peek(reader)) Advance(reader);
}

// Trailing blanks, then the line end (or the end of the input).
bool EndLine(Reader *reader, HiveEntry *entry) {
    SkipBlanks(reader);
    const size_t length = LineEndAt(reader);
    if (length == 0) return AtEnd(reader);
    entry->endsLine = true;
    entry->crlf = length == 2;
    Advance(reader, length);
    return true;
}

void ClearName(HiveName *name) {
    name->length = 0;
    name->cut = false;
}

void AppendName(HiveName *name, uint8_t c) {
    if (name->length < sizeof name->text)
        name->text[name->length++] = static_cast<char>(c);
    else
        name->cut = true;
}

void FlushPiece(Reader *reader) {
    if (reader->pieceLength > 0 && reader->events->valueBytes != nullptr)
        reader->events->valueBytes(reader->events->context, reader->piece, reader->pieceLength);
    reader->pieceLength = 0;
}

void AppendData(Reader *reader, uint8_t byte) {
    if (reader->pieceLength == sizeof reader->piece) FlushPiece(reader);
    reader->piece[reader->pieceLength++] = byte;
}

int HexDigit(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Matches `word` and moves past it; with `anyCase` the input may spell a
// lower-case word in capitals.
bool TakeWord(Reader *reader, const char *word, bool anyCase = true) {
    for (; *word != '\0'; ++word) {
        int c = Peek(reader);
        if (anyCase && c >= 'A' && c <= 'Z') c += 'a' - 'A';
        if (c != *word) return false;
        Advance(reader);
    }
    return true;
}

// 1 to `most` hex digits as a number.
bool TakeHexNumber(Reader *reader, int most, uint32_t *value) {
    *value = 0;
    int digits = 0;
    for (int d = HexDigit(Peek(reader)); d >= 0; d = HexDigit(Peek(reader))) {
        if (++digits > most) return false;
        *value = *value << 4 | static_cast<uint32_t>(d);
        Advance(reader);
    }
    return digits > 0;
}

// A quoted text after its opening quote, with \\ and \" as the only escapes.
// Goes to the name when `toName`, else to the value's data.
bool TakeQuoted(Reader *reader, bool toName) {
    for (;;) {
        if (AtLineEnd(reader)) return false;  // unterminated
        int c = Peek(reader);
        Advance(reader);
        if (c == '"') return true;
        if (c == '\\') {
            c = Peek(reader);
            if (c != '\\' && c != '"') return false;
            Advance(reader);
        } else if (c == '\0') {
            return false;
        }
        if (toName)
            AppendName(&reader->name, static_cast<uint8_t>(c));
        else
            AppendData(reader, static_cast<uint8_t>(c));
    }
}

// Comma-separated hex bytes; a line may end in "\" after a comma (or right
// after the colon) to go on with the next, indented, line.
bool TakeHexBytes(Reader *reader) {
    bool any = false;
    bool afterComma = false;
    for (;;) {
        SkipBlanks(reader);
        const int c = Peek(reader);
        const bool byteExpected = !any || afterComma;
        if (c == '\\') {
            if (!byteExpected) return false;
            Advance(reader);
            SkipBlanks(reader);
            const size_t length = LineEndAt(reader);
            if (length == 0) return false;
            Advance(reader, length);
        } else if (HexDigit(c) >= 0) {
            if (!byteExpected) return false;
            uint32_t byte = 0;
            if (!TakeHexNumber(reader, 2, &byte)) return false;
            AppendData(reader, static_cast<uint8_t>(byte));
            any = true;
            afterComma = false;
        } else if (c == ',') {
            if (byteExpected) return false;
            Advance(reader);
            afterComma = true;
        } else {
            return !afterComma;
        }
    }
}

void StartValue(Reader *reader, uint32_t type) {
    reader->pieceLength = 0;
    if (reader->events->valueStarts != nullptr)
        reader->events->valueStarts(reader->events->context, &reader->name, type);
}

// The data after "=": a quoted text, dword:, hex: or hex(type):.
bool TakeData(Reader *reader, HiveEntry *entry) {
    const int c = Peek(reader);
    if (c == '"') {
        Advance(reader);
        entry->type = REG_SZ;
        StartValue(reader, entry->type);
        if (!TakeQuoted(reader, false)) return false;
        AppendData(reader, 0);
    } else if (c == 'd' || c == 'D') {
        // Decided by the first letter: a "dword:" that breaks off part way
        // must not be read on as "hex".
        uint32_t number = 0;
        if (!TakeWord(reader, "dword:") || !TakeHexNumber(reader, 8, &number)) return false;
        entry->type = REG_DWORD;
        StartValue(reader, entry->type);
        for (int i = 0; i < 4; ++i) AppendData(reader, static_cast<uint8_t>(number >> (8 * i)));
    } else if (TakeWord(reader, "hex")) {
        entry->type = REG_BINARY;
        if (Peek(reader) == '(') {
            Advance(reader);
            if (!TakeHexNumber(reader, 8, &entry->type) || Peek(reader) != ')') return false;
            Advance(reader);
        }
        if (Peek(reader) != ':') return false;
        Advance(reader);
        StartValue(reader, entry->type);
        if (!TakeHexBytes(reader)) return false;
    } else {
        return false;  // also "=-", which deletes a value on import
    }
    FlushPiece(reader);
    return true;
}

bool TakeValue(Reader *reader, HiveEntry *entry) {
    ClearName(&reader->name);
    if (Peek(reader) == '@') {
        Advance(reader);
    } else {
        Advance(reader);  // the opening quote
        if (!TakeQuoted(reader, true)) return false;
    }
    SkipBlanks(reader);
    if (Peek(reader) != '=') return false;
    Advance(reader);
    SkipBlanks(reader);
    if (!TakeData(reader, entry)) return false;
    entry->kind = kHiveValue;
    entry->name = &reader->name;
    return EndLine(reader, entry);
}

// "[path]", the path running to the line's last "]".
bool TakeSection(Reader *reader, HiveEntry *entry) {
    Advance(reader);  // "["
    if (Peek(reader) == '-') return false;  // deletes a key on import
    ClearName(&reader->name);
    uint64_t seen = 0;
    uint64_t closing = 0;  // 1 + index of the last "]" followed by blanks only
    bool blanksOnly = false;
    while (!AtLineEnd(reader)) {
        const int c = Peek(reader);
        Advance(reader);
        if (c == '\0') return false;
        AppendName(&reader->name, static_cast<uint8_t>(c));
        ++seen;
        if (c == ']') {
            closing = seen;
            blanksOnly = true;
        } else if (c != ' ' && c != '\t') {
            blanksOnly = false;
        }
    }
    if (!blanksOnly || closing <= 1) return false;
    const uint64_t length = closing - 1;
    reader->name.cut = length > sizeof reader->name.text;
    if (!reader->name.cut) reader->name.length = static_cast<size_t>(length);
    entry->kind = kHiveSection;
    entry->name = &reader->name;
    return EndLine(reader, entry);
}

bool TakeHeader(Reader *reader, HiveEntry *entry) {
    entry->kind = kHiveHeader;
    return TakeWord(reader, "REGEDIT4", false) && EndLine(reader, entry);
}

// One entry; false when it is malformed.
bool TakeEntry(Reader *reader, HiveEntry *entry, bool *inSection) {
    SkipBlanks(reader);
    const int c = Peek(reader);
    if (AtLineEnd(reader)) {
        entry->kind = kHiveBlank;
        return EndLine(reader, entry);
    }
    if (c == ';') {
        while (!AtLineEnd(reader)) Advance(reader);
        entry->kind = kHiveComment;
        return EndLine(reader, entry);
    }
    if (c == '[') {
        *inSection = true;
        return TakeSection(reader, entry);
    }
    if (c == '"' || c == '@') return *inSection && TakeValue(reader, entry);
    return false;
}

}  // namespace

HiveStatus HiveRead(HiveSource *source, const HiveReadEvents *events) {
    Reader reader;
    reader.source = source;
    reader.events = events;
    reader.pieceLength = 0;
    ClearName(&reader.name);
    bool inSection = false;
    bool first = true;
    while (!AtEnd(&reader)) {
        HiveEntry entry{};
        entry.start = HiveSourceOffset(source);
        const bool taken = first ? TakeHeader(&reader, &entry)
                                 : TakeEntry(&reader, &entry, &inSection);
        if (source->failed) return kHiveReadFailed;
        if (!taken) return kHiveMalformed;
        first = false;
        entry.end = HiveSourceOffset(source);
        if (events->entry != nullptr) events->entry(events->context, &entry);
    }
    return source->failed ? kHiveReadFailed : kHiveOk;
}
