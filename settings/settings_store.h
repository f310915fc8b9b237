#pragma once
// Per-user settings over the registry. Every operation opens its key, makes
// one query or one write and closes the key again; a failed read yields the
// caller's default, a failed write is ignored.
#include <cstdint>

#include "settings/registry_api.h"

// Size of the buffer a key path is composed in.
constexpr int kSettingsPathSize = 512;

HKEY OpenSettingsKeyForRead(HKEY root, const char *subKey);
HKEY OpenSettingsKeyForRead(HKEY root, const char *subKey, const char *basePath);
HKEY CreateSettingsKeyForWrite(HKEY root, const char *subKey);

int ReadSettingText(HKEY root, const char *subKey, const char *valueName, char *buffer,
                    const char *defaultText, uint32_t bufferSize);
int ReadSettingText(HKEY root, const char *subKey, const char *valueName, char *buffer,
                    const char *defaultText, uint32_t bufferSize, const char *basePath);
void WriteSettingText(HKEY root, const char *subKey, const char *valueName, const char *text);

int ReadSettingNumber(HKEY root, const char *subKey, const char *valueName, int32_t *destination,
                      int32_t defaultValue);
int ReadSettingNumber(HKEY root, const char *subKey, const char *valueName, int32_t *destination,
                      int32_t defaultValue, const char *basePath);
int32_t ReadSettingNumber(HKEY root, const char *subKey, const char *valueName,
                          int32_t defaultValue);
void WriteSettingNumber(HKEY root, const char *subKey, const char *valueName, int32_t value);
