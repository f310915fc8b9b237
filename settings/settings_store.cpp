/*
 * Reads and writes single text and number settings below a base key path. Reads run through
 * QueryValue and writes through SetValue, and both compose the full path before touching the
 * registry. Only reads can be pointed at another base path; writes go below the plugin's own. Each
 * failure on the way, from an unusable path to a missing value, collapses into a null key or
 * false, which the read functions turn into the default.
 */
#include "settings/settings_store.h"

#include <cstring>

#include "plugin/host_state.h"

namespace {

// Base path + "\" + sub-key (only when the sub-key is non-empty). False when
// there is no usable base path or the result would not fit: the key is then
// treated as absent rather than addressed by a cut path.
bool ComposeKeyPath(char (&path)[kSettingsPathSize], const char *basePath, const char *subKey) {
    if (basePath == nullptr) return false;
    const size_t baseLength = std::strlen(basePath);
    const size_t subLength = subKey != nullptr ? std::strlen(subKey) : 0;
    // The backslash counts only with a sub-key: a base of 20 and a sub-key of 3 make 24. The
    // largest total that passes is 511, which leaves one byte for the NUL.
    const size_t total = baseLength + (subLength != 0 ? 1 + subLength : 0);
    if (total >= sizeof path) return false;
    std::memcpy(path, basePath, baseLength);
    if (subLength != 0) {
        path[baseLength] = '\\';
        std::memcpy(path + baseLength + 1, subKey, subLength);
    }
    path[total] = '\0';
    return true;
}

// Null stands for "no usable path" and makes ComposeKeyPath fail, so callers need no check of
// their own. The path is looked at afresh on each call.
const char *OwnBasePath() { return SettingsKeyPathIsUsable() ? SettingsKeyPath : nullptr; }

// Queries one value into buffer; true only when the data fit and were read.
bool QueryValue(HKEY root, const char *subKey, const char *basePath, const char *valueName,
                void *buffer, uint32_t bufferSize, DWORD *dataSize) {
    HKEY key = OpenSettingsKeyForRead(root, subKey, basePath);
    if (key == nullptr) return false;
    DWORD type = 0;
    // Goes in as the buffer's capacity and comes back as the size of the stored data.
    DWORD size = bufferSize;
    const LONG status =
        RegQueryValueExA(key, valueName, nullptr, &type, static_cast<BYTE *>(buffer), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || size > bufferSize) return false;
    *dataSize = size;
    return true;
}

void CopyDefaultText(char *buffer, const char *defaultText, uint32_t bufferSize) {
    // Besides having no room for a NUL, a size of 0 would make bufferSize - 1 wrap round to the
    // largest value.
    if (bufferSize == 0) return;
    // A default that is too long is cut: "wxyz" in a buffer of 4 becomes "wxy".
    const size_t length = strnlen(defaultText, bufferSize - 1);
    std::memcpy(buffer, defaultText, length);
    buffer[length] = '\0';
}

void SetValue(HKEY root, const char *subKey, const char *valueName, DWORD type, const void *data,
              DWORD size) {
    // Creates the key if it is not there yet, so the first write of a setting needs no
    // preparation.
    HKEY key = CreateSettingsKeyForWrite(root, subKey);
    if (key == nullptr) return;
    RegSetValueExA(key, valueName, 0, type, static_cast<const BYTE *>(data), size);
    RegCloseKey(key);
}

}  // namespace

// Returns null when the key is absent or cannot be opened. Otherwise the caller owns the handle
// and must close it with RegCloseKey; it is opened for querying values only.
HKEY OpenSettingsKeyForRead(HKEY root, const char *subKey, const char *basePath) {
    char path[kSettingsPathSize];
    if (!ComposeKeyPath(path, basePath, subKey)) return nullptr;
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return nullptr;
    return key;
}

HKEY OpenSettingsKeyForRead(HKEY root, const char *subKey) {
    return OpenSettingsKeyForRead(root, subKey, OwnBasePath());
}

// The caller must close the returned key. Whether it was created or already there is not passed
// on.
HKEY CreateSettingsKeyForWrite(HKEY root, const char *subKey) {
    char path[kSettingsPathSize];
    if (!ComposeKeyPath(path, OwnBasePath(), subKey)) return nullptr;
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                        &disposition) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

int ReadSettingText(HKEY root, const char *subKey, const char *valueName, char *buffer,
                    const char *defaultText, uint32_t bufferSize, const char *basePath) {
    DWORD size = 0;
    if (bufferSize != 0 &&
        QueryValue(root, subKey, basePath, valueName, buffer, bufferSize, &size)) {
        // The text is the bytes as stored, cut at the first NUL. Data that
        // fill the whole buffer without a NUL leave no room for one: they are
        // one character too long and yield the default.
        const size_t length = strnlen(buffer, size);
        // With a buffer of 4, stored "abc" plus NUL gives length 3 and is accepted, as is "abc"
        // stored without its NUL. Four characters without a NUL give length 4 and are refused. The
        // value's type is not looked at.
        if (length < bufferSize) {
            buffer[length] = '\0';
            return 1;
        }
    }
    // Also replaces whatever a refused or oversized value has left in the buffer.
    CopyDefaultText(buffer, defaultText, bufferSize);
    return 0;
}

int ReadSettingText(HKEY root, const char *subKey, const char *valueName, char *buffer,
                    const char *defaultText, uint32_t bufferSize) {
    return ReadSettingText(root, subKey, valueName, buffer, defaultText, bufferSize,
                           OwnBasePath());
}

void WriteSettingText(HKEY root, const char *subKey, const char *valueName, const char *text) {
    // The NUL is stored too, so "abc" takes 4 bytes. The text must not be null.
    SetValue(root, subKey, valueName, REG_SZ, text, static_cast<DWORD>(std::strlen(text) + 1));
}

int ReadSettingNumber(HKEY root, const char *subKey, const char *valueName, int32_t *destination,
                      int32_t defaultValue, const char *basePath) {
    // Starts at zero because stored data shorter than four bytes are accepted and fill only the
    // first bytes. Longer data do not fit and yield the default.
    int32_t value = 0;
    DWORD size = 0;
    if (QueryValue(root, subKey, basePath, valueName, &value, sizeof value, &size)) {
        std::memcpy(destination, &value, sizeof value);
        return 1;
    }
    *destination = defaultValue;
    return 0;
}

int ReadSettingNumber(HKEY root, const char *subKey, const char *valueName, int32_t *destination,
                      int32_t defaultValue) {
    return ReadSettingNumber(root, subKey, valueName, destination, defaultValue, OwnBasePath());
}

int32_t ReadSettingNumber(HKEY root, const char *subKey, const char *valueName,
                          int32_t defaultValue) {
    int32_t value = defaultValue;
    // The found flag is dropped, so the caller cannot tell a stored value from an equal default.
    ReadSettingNumber(root, subKey, valueName, &value, defaultValue);
    return value;
}

void WriteSettingNumber(HKEY root, const char *subKey, const char *valueName, int32_t value) {
    // The four bytes are stored as they lie in memory, so a negative number keeps its sign: -1
    // goes out as 0xFFFFFFFF and is read back as -1.
    SetValue(root, subKey, valueName, REG_DWORD, &value, sizeof value);
}
