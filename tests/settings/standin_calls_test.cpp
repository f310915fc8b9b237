// The five registry calls of the stand-in, as the settings store uses them:
// opening and creating keys, querying and setting values, and handles.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/settings/standin_fixture.h"

namespace standin_test {
namespace {

// Keys are opened, created, queried, set and closed against the fixture's hive file, mostly
// through short helpers and directly through the Reg functions where a test needs an unusual
// argument. A test usually creates kKey first, because setting or querying a value needs a handle,
// and the rights asked for when opening decide what that handle may do later. Results are checked
// by status code, by output arguments and, where storage matters, by the hive text itself. Foreign
// forges a handle from a number, both as an invalid key and as a non-null start value that shows
// whether a failed call clears its result.
class StandinCallsTest : public StandinTest {};

const char kKey[] = "Software\\Host\\Plugins\\Quillet";

HKEY Foreign(uintptr_t value) { return reinterpret_cast<HKEY>(value); }

TEST_F(StandinCallsTest, NoHiveFileMeansNoKeysButTheRoot) {
    HKEY key = Foreign(1);
    EXPECT_EQ(Open(HKEY_CURRENT_USER, kKey, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    // A null and an empty path both name the starting key itself, so they succeed even without a
    // hive file.
    for (const char *same : {static_cast<const char *>(nullptr), ""}) {
        OpenKey root;
        ASSERT_EQ(Open(HKEY_CURRENT_USER, same, &root.key), ERROR_SUCCESS);
        EXPECT_NE(root.key, nullptr);
        EXPECT_NE(root.key, HKEY_CURRENT_USER);  // a fresh handle
        EXPECT_EQ(Query(root.key, "Anything").status, ERROR_FILE_NOT_FOUND);
    }
    EXPECT_FALSE(Exists(hive_));  // reading wrote nothing
}

TEST_F(StandinCallsTest, CreateWritesTheKeyAndReportsWhetherItWasNew) {
    OpenKey first;
    DWORD disposition = 0;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, kKey, &first.key, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    // The section is written under the full root name with the spelling given at creation. The
    // second create differs only in case and must find this same key.
    EXPECT_NE(HiveText().find("[HKEY_CURRENT_USER\\Software\\Host\\Plugins\\Quillet]"),
              std::string::npos);

    OpenKey again;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, "software\\HOST\\plugins\\quillet", &again.key,
                     &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    OpenKey opened;
    EXPECT_EQ(Open(HKEY_CURRENT_USER, kKey, &opened.key), ERROR_SUCCESS);
}

TEST_F(StandinCallsTest, KeysAboveAWrittenSectionExistWithoutOne) {
    OpenKey created;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, "A\\B\\C", &created.key), ERROR_SUCCESS);
    const struct {
        const char *path;
        LONG status;
    } cases[] = {{"A", ERROR_SUCCESS},           {"a\\b", ERROR_SUCCESS},
                 {"A\\B\\C", ERROR_SUCCESS},     {"A\\B\\C\\D", ERROR_FILE_NOT_FOUND},
                 {"A\\X", ERROR_FILE_NOT_FOUND}, {"A\\B\\", ERROR_INVALID_PARAMETER},
                 {"AB", ERROR_FILE_NOT_FOUND},   {"A\\\\B", ERROR_INVALID_PARAMETER},
                 {"\\A", ERROR_INVALID_PARAMETER}};
    // Only A\B\C has a section, and A and A\B exist because it lies below them. Names are matched
    // by whole components, so AB is not found although it starts like A. A leading, doubled or
    // trailing backslash makes the path itself invalid, which is a different answer from a key
    // that is missing.
    for (const auto &c : cases) {
        OpenKey key;
        EXPECT_EQ(Open(HKEY_CURRENT_USER, c.path, &key.key), c.status) << c.path;
    }
    // Creating a key that exists only through one below it writes nothing.
    const std::string before = HiveText();
    DWORD disposition = 0;
    OpenKey parent;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, "A\\B", &parent.key, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    EXPECT_EQ(HiveText(), before);
}

TEST_F(StandinCallsTest, SubKeysOpenRelativeToAHandle) {
    ASSERT_EQ(Store("Software\\Outer\\Inner", "V", REG_SZ, TextBytes("deep")), ERROR_SUCCESS);
    OpenKey outer, inner, created;
    ASSERT_EQ(Open(HKEY_CURRENT_USER, "Software\\Outer", &outer.key), ERROR_SUCCESS);
    ASSERT_EQ(Open(outer.key, "Inner", &inner.key), ERROR_SUCCESS);
    EXPECT_EQ(Query(inner.key, "V").data, TextBytes("deep"));
    // Creating below a handle opened for reading needs the right to make sub-keys.
    EXPECT_EQ(Create(outer.key, "New", &created.key, nullptr, KEY_WRITE), ERROR_ACCESS_DENIED);
    EXPECT_EQ(created.key, nullptr);
    // Inner already exists, so creating it only opens it and the missing right does not matter.
    EXPECT_EQ(Create(outer.key, "Inner", &created.key, nullptr, KEY_WRITE), ERROR_SUCCESS);
    OpenKey writable, below;
    // KEY_WRITE includes the right to create sub-keys, which the handle in outer was opened
    // without.
    ASSERT_EQ(Open(HKEY_CURRENT_USER, "Software\\Outer", &writable.key, KEY_WRITE),
              ERROR_SUCCESS);
    DWORD disposition = 0;
    ASSERT_EQ(Create(writable.key, "New", &below.key, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    // The parsed hive is indexed by full path in lower case, whatever spelling the file holds.
    EXPECT_TRUE(ParseHive(HiveText())->count("hkey_current_user\\software\\outer\\new"));
}

TEST_F(StandinCallsTest, QueryReportsSizesAsWindowsDoes) {
    OpenKey key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, kKey, &key.key), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key.key, "Text", "abc"), ERROR_SUCCESS);

    DWORD type = 0;
    DWORD size = 0;
    // A null buffer with a size pointer asks only for the type and the length: "abc" and its
    // terminator take 4 bytes. With every output null, the next call merely tests that the value
    // exists.
    EXPECT_EQ(RegQueryValueExA(key.key, "Text", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(RegQueryValueExA(key.key, "Text", nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);

    BYTE buffer[8] = {};
    // One byte too few gives ERROR_MORE_DATA, and the size comes back as the 4 bytes needed, so a
    // caller can enlarge its buffer and ask again.
    size = 3;
    EXPECT_EQ(RegQueryValueExA(key.key, "Text", nullptr, &type, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 4u);
    size = sizeof buffer;
    // The type is cleared so that REG_SZ left by the calls above cannot pass for the answer of
    // this one.
    type = 0;
    EXPECT_EQ(RegQueryValueExA(key.key, "Text", nullptr, &type, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer), 4), std::string("abc", 4));

    size = 0;
    EXPECT_EQ(RegQueryValueExA(key.key, "Missing", nullptr, &type, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    // The reserved argument must be null, and a buffer must come with its size, since otherwise
    // its length is unknown.
    DWORD reserved = 0;
    EXPECT_EQ(RegQueryValueExA(key.key, "Text", &reserved, &type, nullptr, &size),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueExA(key.key, "Text", nullptr, &type, buffer, nullptr),
              ERROR_INVALID_PARAMETER);
}

TEST_F(StandinCallsTest, NullAndEmptyNamesAreTheDefaultValue) {
    OpenKey key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, kKey, &key.key), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key.key, nullptr, "first"), ERROR_SUCCESS);
    EXPECT_EQ(Query(key.key, "").data, TextBytes("first"));
    ASSERT_EQ(SetText(key.key, "", "second"), ERROR_SUCCESS);
    EXPECT_EQ(Query(key.key, nullptr).data, TextBytes("second"));
    // The hive writes the default value as a bare @, not as a quoted name. That is why a value
    // really named "@" is a separate one, not found below.
    EXPECT_NE(HiveText().find("\n@=\"second\"\n"), std::string::npos);
    EXPECT_EQ(HiveText().find("first"), std::string::npos);
    EXPECT_EQ(Query(key.key, "@").status, ERROR_FILE_NOT_FOUND);  // a name like any other
}

TEST_F(StandinCallsTest, NamesCompareWithoutCaseAndKeepTheirStoredSpelling) {
    OpenKey key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, kKey, &key.key), ERROR_SUCCESS);
    ASSERT_EQ(SetText(key.key, "BegRemKind1", "//"), ERROR_SUCCESS);
    EXPECT_EQ(Query(key.key, "begremkind1").data, TextBytes("//"));

    OpenKey other;
    ASSERT_EQ(Open(HKEY_CURRENT_USER, "SOFTWARE\\host\\PLUGINS\\quillet", &other.key, KEY_WRITE),
              ERROR_SUCCESS);
    ASSERT_EQ(SetText(other.key, "BEGREMKIND1", "#"), ERROR_SUCCESS);
    EXPECT_EQ(Query(key.key, "BegRemKind1").data, TextBytes("#"));
    const std::string text = HiveText();
    // Writing through the differently spelled handle and name changes the data from // to # and
    // nothing else: the key and the value keep the spelling they were first stored with.
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Host\\Plugins\\Quillet]\n\"BegRemKind1\"=\"#\""),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("BEGREMKIND1"), std::string::npos);
    EXPECT_EQ(text.find("SOFTWARE"), std::string::npos);
    // Bytes above ASCII are compared exactly.
    ASSERT_EQ(SetText(key.key, "\xc4", "upper"), ERROR_SUCCESS);
    // In the Windows Latin code page 0xc4 and 0xe4 are the two cases of one letter, yet only ASCII
    // letters are folded here, so they name different values.
    EXPECT_EQ(Query(key.key, "\xe4").status, ERROR_FILE_NOT_FOUND);
}

TEST_F(StandinCallsTest, ValuesOfEveryTypeComeBackAsStored) {
    Bytes large(100000);
    // The added i / 256 shifts the pattern by one in each block of 256 bytes, so a lost or
    // repeated block would show: byte 0 is 0 and byte 256 is 1.
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<unsigned char>(i * 7 + i / 256);
    // These cases cover data that does not suit its type, such as a two-byte REG_DWORD and a
    // REG_SZ without terminator, and bytes with a meaning in a text file: line breaks, a backslash
    // and a quote. Length and type must survive as well as the bytes.
    const struct {
        const char *name;
        DWORD type;
        Bytes data;
    } cases[] = {
        {"Number", REG_DWORD, {0x2a, 0, 0, 0}},
        {"ShortNumber", REG_DWORD, {1, 2}},
        {"Binary", REG_BINARY, {0, 0xff, 0x0a, 0x0d, 0x5c, 0x22}},
        {"Empty", REG_BINARY, {}},
        {"None", REG_NONE, {}},
        {"Expand", REG_EXPAND_SZ, TextBytes("%HOME%")},
        {"Multi", REG_MULTI_SZ, {'a', 0, 'b', 0, 0}},
        {"Unterminated", REG_SZ, {'a', 'b'}},
        {"EmptyText", REG_SZ, {0}},
        {"NoBytesText", REG_SZ, {}},
        {"OddType", 0x12345678u, {1, 2, 3}},
        {"Large", REG_BINARY, large},
    };
    OpenKey key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, kKey, &key.key), ERROR_SUCCESS);
    // All values are stored before any is read, so each must also survive the writes of those
    // after it.
    for (const auto &c : cases) ASSERT_EQ(Set(key.key, c.name, c.type, c.data), ERROR_SUCCESS);
    for (const auto &c : cases) {
        const Queried got = Query(key.key, c.name);
        ASSERT_EQ(got.status, ERROR_SUCCESS) << c.name;
        EXPECT_EQ(got.type, c.type) << c.name;
        EXPECT_EQ(got.data, c.data) << c.name;
    }
}

TEST_F(StandinCallsTest, HandlesNeedTheRightsTheCallNeeds) {
    ASSERT_EQ(Store(kKey, "V", REG_SZ, TextBytes("x")), ERROR_SUCCESS);
    OpenKey reading, writing;
    // The two handles have rights that do not overlap: one may only query values, and KEY_WRITE
    // does not include querying. Each is then used for what the other may do.
    ASSERT_EQ(Open(HKEY_CURRENT_USER, kKey, &reading.key, KEY_QUERY_VALUE), ERROR_SUCCESS);
    ASSERT_EQ(Create(HKEY_CURRENT_USER, kKey, &writing.key, nullptr, KEY_WRITE), ERROR_SUCCESS);
    EXPECT_EQ(SetText(reading.key, "V", "y"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(Query(writing.key, "V").status, ERROR_ACCESS_DENIED);
    EXPECT_EQ(Query(reading.key, "V").data, TextBytes("x"));
    // The root key itself may do everything.
    EXPECT_EQ(SetText(HKEY_CURRENT_USER, "AtRoot", "r"), ERROR_SUCCESS);
    EXPECT_EQ(Query(HKEY_CURRENT_USER, "atroot").data, TextBytes("r"));
}

TEST_F(StandinCallsTest, BadArgumentsAreRefused) {
    OpenKey key;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, kKey, &key.key), ERROR_SUCCESS);
    const BYTE data[1] = {0};
    EXPECT_EQ(RegSetValueExA(key.key, "V", 1, REG_SZ, data, 1), ERROR_INVALID_PARAMETER);
    // Null data is refused here because the length says one byte should be there.
    EXPECT_EQ(RegSetValueExA(key.key, "V", 0, REG_SZ, nullptr, 1), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExA(key.key, "a\nb", 0, REG_SZ, data, 1), ERROR_INVALID_PARAMETER);
    // Overlong names are refused rather than cut, as are names with a line break; the same holds
    // for key names below.
    EXPECT_EQ(RegSetValueExA(key.key, std::string(2000, 'n').c_str(), 0, REG_SZ, data, 1),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, nullptr),
              ERROR_INVALID_PARAMETER);
    OpenKey refused;
    EXPECT_EQ(Create(HKEY_CURRENT_USER, "Line\rBreak", &refused.key), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Create(HKEY_CURRENT_USER, std::string(2000, 'k').c_str(), &refused.key),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(refused.key, nullptr);
    EXPECT_EQ(Query(key.key, "V").status, ERROR_FILE_NOT_FOUND);  // nothing was stored
}

TEST_F(StandinCallsTest, ClosedAndForeignHandlesAreInvalidEverywhere) {
    HKEY stale = nullptr;
    ASSERT_EQ(Create(HKEY_CURRENT_USER, kKey, &stale), ERROR_SUCCESS);
    ASSERT_EQ(RegCloseKey(stale), ERROR_SUCCESS);
    OpenKey reused;  // most likely takes the closed handle's slot
    ASSERT_EQ(Open(HKEY_CURRENT_USER, kKey, &reused.key, KEY_READ | KEY_WRITE), ERROR_SUCCESS);
    // Even when the slot is used again the handle value must differ, or the stale handle would
    // reach the new key.
    ASSERT_NE(reused.key, stale);

    const uintptr_t staleValue = reinterpret_cast<uintptr_t>(stale);
    // Several entries alter one part of a once valid handle: adding 0x200 changes the bits above
    // the low byte, setting 0xFF fills the low byte, and the mask clears bits 8 to 23. Each must
    // be refused although the rest still looks right.
    const HKEY invalid[] = {stale,
                            nullptr,
                            Foreign(0x80000000u),  // HKEY_CLASSES_ROOT
                            Foreign(0x80000002u),  // HKEY_LOCAL_MACHINE
                            Foreign(1),
                            Foreign(staleValue + 0x200),  // a later generation, not handed out
                            Foreign(staleValue | 0xFF),   // slot out of the table
                            Foreign(staleValue & ~static_cast<uintptr_t>(0xFFFF00)),
                            Foreign(~static_cast<uintptr_t>(0)),
                            reinterpret_cast<HKEY>(&reused)};
    const BYTE data[2] = {'x', 0};
    DWORD size = sizeof data;
    for (HKEY key : invalid) {
        // The result starts non-null in each round, so the null seen after the failed open was set
        // by that call.
        HKEY result = Foreign(1);
        DWORD disposition = 0;
        EXPECT_EQ(Open(key, "Sub", &result), ERROR_INVALID_HANDLE);
        EXPECT_EQ(result, nullptr);
        EXPECT_EQ(Create(key, "Sub", &result, &disposition), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegQueryValueExA(key, "V", nullptr, nullptr, nullptr, &size),
                  ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegSetValueExA(key, "V", 0, REG_SZ, data, sizeof data), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    }
    // The refused calls, closes included, must have left the live handle alone.
    EXPECT_EQ(SetText(reused.key, "V", "still works"), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(reused.key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(reused.key), ERROR_INVALID_HANDLE);
    // The handle is already closed, so the holder is emptied before it is used for another open.
    reused.key = nullptr;
    // Closing the root key succeeds without ending its use, unlike closing a handle that was
    // opened.
    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
    EXPECT_EQ(Open(HKEY_CURRENT_USER, kKey, &reused.key), ERROR_SUCCESS);  // root still usable
}

TEST_F(StandinCallsTest, AFullHandleTableRefusesUntilOneIsClosed) {
    std::vector<HKEY> keys;
    HKEY key = nullptr;
    // The limit of 64 ends the loop even if opening were never refused, and the check below then
    // fails instead of the test hanging.
    while (keys.size() < 64 && Open(HKEY_CURRENT_USER, nullptr, &key) == ERROR_SUCCESS)
        keys.push_back(key);
    EXPECT_EQ(keys.size(), 16u);
    EXPECT_EQ(Open(HKEY_CURRENT_USER, nullptr, &key), ERROR_OUTOFMEMORY);
    EXPECT_EQ(key, nullptr);
    // The full table is noticed before the hive is touched; otherwise the caller would get an
    // error for a key that had nevertheless been created.
    EXPECT_EQ(Create(HKEY_CURRENT_USER, kKey, &key), ERROR_OUTOFMEMORY);
    EXPECT_FALSE(Exists(hive_));  // no key written for a handle that could not be had
    ASSERT_EQ(RegCloseKey(keys.back()), ERROR_SUCCESS);
    keys.pop_back();
    // One close frees exactly the room for one more open, and the new handle joins the list so
    // that all 16 are closed at the end.
    ASSERT_EQ(Open(HKEY_CURRENT_USER, nullptr, &key), ERROR_SUCCESS);
    keys.push_back(key);
    for (HKEY open : keys) EXPECT_EQ(RegCloseKey(open), ERROR_SUCCESS);
}

}  // namespace
}  // namespace standin_test
