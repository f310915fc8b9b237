// The settings store over the platform's registry (the real one under Wine,
// the stand-in natively).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugin/host_state.h"
#include "settings/settings_store.h"
#include "tests/support/bound_settings.h"

namespace {

using quillet::testing::BoundSettings;
using quillet::testing::KeyExists;
using quillet::testing::ReadStoredValue;
using quillet::testing::StoreValue;

using Bytes = std::vector<unsigned char>;

// Text and numbers are written and read back through the settings store, with raw registry helpers
// on the other side to check the stored bytes or to plant data the store would not write itself.
// TextBytes gives the byte form of a text, with its terminator unless told otherwise, and ReadText
// wraps a read with the fallback "dflt". A BoundSettings object has to exist first, since it
// supplies the key path that an empty sub-key name refers to. The last test binds a host by hand
// to get a path too long to use.
Bytes TextBytes(const std::string &text, bool terminated = true) {
    Bytes bytes(text.begin(), text.end());
    if (terminated) bytes.push_back(0);
    return bytes;
}

// The status is 1 when the stored value was used and 0 when the default was put in its place.
struct ReadResult {
    int status;
    std::string text;
};

// The buffer is 8 bytes longer than the size passed on and filled with 0x7f, so a missing
// terminator shows up as extra characters in the text. The default size of 25 holds 24 characters
// and a terminator.
ReadResult ReadText(const char *name, uint32_t size = 25) {
    std::vector<char> buffer(size + 8, '\x7f');
    const int status = ReadSettingText(HKEY_CURRENT_USER, "", name, buffer.data(), "dflt", size);
    return {status, std::string(buffer.data(), strnlen(buffer.data(), size + 8))};
}

TEST(SettingsStore, NothingStoredYieldsTheDefaults) {
    BoundSettings bound("StoreDefaults");
    EXPECT_FALSE(KeyExists(bound.keyPath));
    const ReadResult text = ReadText("Missing");
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.text, "dflt");
    int32_t number = 0;
    EXPECT_EQ(ReadSettingNumber(HKEY_CURRENT_USER, "", "Missing", &number, 17), 0);
    EXPECT_EQ(number, 17);
    // This overload returns the value itself, so a caller cannot tell a stored -3 from the
    // default; the one above reports that through its status.
    EXPECT_EQ(ReadSettingNumber(HKEY_CURRENT_USER, "", "Missing", -3), -3);
}

TEST(SettingsStore, TextIsStoredAsRegSzOfLengthPlusOne) {
    BoundSettings bound("StoreTextSize");
    const struct {
        const char *name, *text;
    } cases[] = {{"Three", "abc"}, {"Empty", ""}, {"Blanks", "  x  "}};
    for (const auto &c : cases) {
        WriteSettingText(HKEY_CURRENT_USER, "", c.name, c.text);
        const auto stored = ReadStoredValue(bound.keyPath, c.name);
        ASSERT_TRUE(stored.has_value()) << c.name;
        EXPECT_EQ(stored->type, REG_SZ);
        EXPECT_EQ(stored->data, TextBytes(c.text)) << c.name;
        const ReadResult back = ReadText(c.name);
        // The empty text is stored as one zero byte and read with status 1, which keeps it
        // distinct from a missing value. Blanks at either end are kept.
        EXPECT_EQ(back.status, 1) << c.name;
        EXPECT_EQ(back.text, c.text);
    }
}

TEST(SettingsStore, TextLongerThanTheBufferYieldsTheDefaultNeverACutText) {
    BoundSettings bound("StoreLength");
    // With the terminator, 24 characters fill the 25-byte buffer exactly and 25 characters need
    // 26.
    const std::string exact(24, 'x');
    const std::string over(25, 'y');
    WriteSettingText(HKEY_CURRENT_USER, "", "Exact", exact.c_str());
    WriteSettingText(HKEY_CURRENT_USER, "", "Over", over.c_str());
    EXPECT_EQ(ReadText("Exact").status, 1);
    EXPECT_EQ(ReadText("Exact").text, exact);
    EXPECT_EQ(ReadText("Over").status, 0);
    EXPECT_EQ(ReadText("Over").text, "dflt");
}

TEST(SettingsStore, StoredDataOfAnyTypeReadAsTerminatedText) {
    BoundSettings bound("StoreRawData");
    const struct {
        const char *name;
        uint32_t type;
        Bytes data;
        int status;
        std::string text;
    } cases[] = {
        {"BinaryWithNul", REG_BINARY, TextBytes("xy"), 1, "xy"},
        {"NoTerminator", REG_BINARY, TextBytes("abc", false), 1, "abc"},
        {"ZeroLength", REG_BINARY, {}, 1, ""},
        {"InnerNul", REG_BINARY, {'a', 0, 'b', 0}, 1, "a"},
        {"FullNoNul", REG_BINARY, TextBytes(std::string(25, 'z'), false), 0, "dflt"},
        {"FitsNoNul", REG_BINARY, TextBytes(std::string(24, 'w'), false), 1, std::string(24, 'w')},
        {"Number", REG_DWORD, {'1', 0, 0, 0}, 1, "1"},
    };
    // The text ends at the first zero byte or, failing that, at the end of the data, whatever the
    // type. Data without a zero byte needs room for an added one: 24 bytes fit the buffer of 25,
    // but 25 bytes do not and give the default.
    for (const auto &c : cases) {
        StoreValue(bound.keyPath, c.name, c.type, c.data);
        const ReadResult back = ReadText(c.name);
        EXPECT_EQ(back.status, c.status) << c.name;
        EXPECT_EQ(back.text, c.text) << c.name;
    }
}

TEST(SettingsStore, NumbersAreStoredAsRegDword) {
    BoundSettings bound("StoreNumbers");
    WriteSettingNumber(HKEY_CURRENT_USER, "", "Answer", -42);
    const auto stored = ReadStoredValue(bound.keyPath, "Answer");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->type, REG_DWORD);
    ASSERT_EQ(stored->data.size(), 4u);
    int32_t number = 0;
    EXPECT_EQ(ReadSettingNumber(HKEY_CURRENT_USER, "", "Answer", &number, 7), 1);
    EXPECT_EQ(number, -42);
    EXPECT_EQ(ReadSettingNumber(HKEY_CURRENT_USER, "", "Answer", 7), -42);

    // Eight bytes do not fit a 32-bit number, so the default 9 replaces the -42 left in the
    // variable, rather than part of the data being used.
    StoreValue(bound.keyPath, "Wide", REG_BINARY, Bytes(8, 1));
    EXPECT_EQ(ReadSettingNumber(HKEY_CURRENT_USER, "", "Wide", &number, 9), 0);
    EXPECT_EQ(number, 9);
}

TEST(SettingsStore, SubKeyNameAddsOneLevelBelowTheKeyPath) {
    BoundSettings bound("StoreSubKey");
    WriteSettingText(HKEY_CURRENT_USER, "Sub", "Value", "below");
    WriteSettingText(HKEY_CURRENT_USER, "", "Value", "here");
    // The same value name is used in both keys, so a sub-key name that was ignored would make one
    // text overwrite the other.
    EXPECT_EQ(ReadStoredValue(bound.keyPath + "\\Sub", "Value")->data, TextBytes("below"));
    EXPECT_EQ(ReadStoredValue(bound.keyPath, "Value")->data, TextBytes("here"));
    char buffer[25];
    EXPECT_EQ(ReadSettingText(HKEY_CURRENT_USER, "Sub", "Value", buffer, "", sizeof buffer), 1);
    EXPECT_STREQ(buffer, "below");
}

TEST(SettingsStore, ExplicitBasePathReplacesTheOwnPath) {
    BoundSettings bound("StoreBasePath");
    const std::string other = bound.host.rootKey() + "\\Elsewhere";
    quillet::testing::StoreText(other, "Name", "there");
    // The bytes are in little-endian order, so 5, 0, 0, 0 reads as 5.
    quillet::testing::StoreValue(other, "Count", REG_DWORD, {5, 0, 0, 0});
    char buffer[25];
    EXPECT_EQ(ReadSettingText(HKEY_CURRENT_USER, "", "Name", buffer, "", sizeof buffer,
                              other.c_str()),
              1);
    EXPECT_STREQ(buffer, "there");
    // Without the base path the read goes to the bound key, where this name was not stored.
    EXPECT_EQ(ReadSettingText(HKEY_CURRENT_USER, "", "Name", buffer, "none", sizeof buffer), 0);
    int32_t count = 0;
    EXPECT_EQ(ReadSettingNumber(HKEY_CURRENT_USER, "", "Count", &count, 0, other.c_str()), 1);
    EXPECT_EQ(count, 5);
    HKEY key = OpenSettingsKeyForRead(HKEY_CURRENT_USER, "", other.c_str());
    ASSERT_NE(key, nullptr);
    // The key opened for reading belongs to the caller, who closes it.
    RegCloseKey(key);
}

TEST(SettingsStore, RootKeyTooLongReadsDefaultsAndWritesNothing) {
    // The 250 added characters alone nearly fill 255, and the unique root and "\Quillet" take the
    // path past it.
    quillet::testing::ScriptedHost host(quillet::testing::UniqueRootKey("StoreLongRoot") +
                                        std::string(250, 'k'));
    SetStartupInfo(&host.startupInfo());
    ASSERT_FALSE(SettingsKeyPathIsUsable());
    WriteSettingText(HKEY_CURRENT_USER, "", "Value", "lost");
    EXPECT_EQ(ReadText("Value").status, 0);
    // A write to a shortened path would land in a wrong key, so the full path cut to 255
    // characters and a shorter piece of the root key must both be absent.
    const std::string cut = (host.rootKey() + "\\Quillet").substr(0, 255);
    EXPECT_FALSE(KeyExists(cut));
    EXPECT_FALSE(KeyExists(host.rootKey().substr(0, 200)));
    EXPECT_EQ(CreateSettingsKeyForWrite(HKEY_CURRENT_USER, ""), nullptr);
}

}  // namespace
