/*
 * Loads and saves the begin and end markers of a comment kind as two text settings. Both
 * directions form the setting names with FormValueName, so they address the same settings, and the
 * built-in markers are passed as defaults when loading. A kind number out of range is refused
 * before a name is formed or the table read.
 */
#include "settings/comment_kinds.h"

#include "settings/settings_store.h"

namespace {

struct KindDefaults {
    const char *begin;
    const char *end;
};

constexpr KindDefaults kDefaults[kCommentKindCount] = {
    {"//", ""},
    {"/*", "*/"},
    {"#", ""},
    {"<!--", "-->"},
};

// "BegRemKind" / "EndRemKind" followed by the kind number plus one.
constexpr int kValueNameSize = 16;

// Kind 2 with "EndRemKind" gives "EndRemKind3", 11 characters and a NUL in the 16. One digit is
// written, so kind numbers must stay below 9.
void FormValueName(char (&name)[kValueNameSize], const char *stem, int32_t kindNumber) {
    int i = 0;
    for (; stem[i] != '\0'; ++i) name[i] = stem[i];
    name[i++] = static_cast<char>('1' + kindNumber);
    name[i] = '\0';
}

bool IsKindNumber(int32_t kindNumber) { return kindNumber >= 0 && kindNumber < kCommentKindCount; }

}  // namespace

bool LoadCommentKind(int32_t kindNumber, CommentKind *kind) {
    if (!IsKindNumber(kindNumber)) return false;
    char beginName[kValueNameSize];
    char endName[kValueNameSize];
    FormValueName(beginName, "BegRemKind", kindNumber);
    FormValueName(endName, "EndRemKind", kindNumber);
    const KindDefaults &defaults = kDefaults[kindNumber];
    ReadSettingText(HKEY_CURRENT_USER, "", beginName, kind->BeginMarker, defaults.begin,
                    kMarkerSize);
    ReadSettingText(HKEY_CURRENT_USER, "", endName, kind->EndMarker, defaults.end, kMarkerSize);
    // Without a begin marker the kind is reported as not available; both markers have been
    // overwritten by then, but Style has not been set.
    if (kind->BeginMarker[0] == '\0') return false;
    kind->Style = kind->EndMarker[0] != '\0' ? CommentStyle::Paired : CommentStyle::Line;
    return true;
}

// Style is not stored, since loading derives it again from the end marker.
bool SaveCommentKind(int32_t kindNumber, const CommentKind *kind) {
    if (!IsKindNumber(kindNumber)) return false;
    char beginName[kValueNameSize];
    char endName[kValueNameSize];
    FormValueName(beginName, "BegRemKind", kindNumber);
    FormValueName(endName, "EndRemKind", kindNumber);
    WriteSettingText(HKEY_CURRENT_USER, "", beginName, kind->BeginMarker);
    WriteSettingText(HKEY_CURRENT_USER, "", endName, kind->EndMarker);
    return true;
}
