#include "platform/registry/hive_names.h"

namespace {

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SamePrefix(const char *a, const char *b, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

}  // namespace

bool HiveNamesEqual(const char *a, size_t aLength, const char *b, size_t bLength) {
    return aLength == bLength && SamePrefix(a, b, aLength);
}

bool HiveNameIs(const HiveName *stored, const char *name, size_t length) {
    return !stored->cut && HiveNamesEqual(stored->text, stored->length, name, length);
}

bool HiveSectionIsAtOrBelow(const HiveName *section, const char *path, size_t length) {
    // A cut section is longer than any key asked for, and holds its first
    // bytes, so the test below still sees the separator after `path`.
    if (HiveNameIs(section, path, length)) return true;
    return section->length > length && section->text[length] == '\\' &&
           SamePrefix(section->text, path, length);
}
