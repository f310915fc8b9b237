// Reads of whatever data a value may hold (any type, any size, NUL or not)
// into buffers of any size, under base paths and sub-keys of any length,
// with the registry failing at any step. A text read always leaves a
// terminated text that fits the buffer: the stored bytes up to the first NUL
// with result 1, or the default with result 0. A number read gives the
// stored number or the default. Every key opened is closed again.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fake_registry.h"
#include "fuzz/fuzz_check.h"
#include "settings/comment_kinds.h"
#include "settings/settings_store.h"

namespace {

using namespace quillet::fuzz;

const char kValueName[] = "Value";

// A text as it reaches a C interface: up to its first NUL.
std::string CText(const std::string &text) { return text.c_str(); }

struct Setting {
    std::string basePath;
    std::string subKey;
    bool stored;
    FakeValue value;
};

Setting ArrangeSetting(FuzzedDataProvider &input) {
    Setting setting;
    ResetRegistry();
    // Mostly short paths; now and then one near or past the 512-byte limit.
    const size_t longest = input.ConsumeBool() ? 600 : 16;
    setting.basePath = CText(input.ConsumeRandomLengthString(longest));
    setting.subKey = CText(input.ConsumeRandomLengthString(longest));
    setting.stored = input.ConsumeBool();
    setting.value.type = input.ConsumeIntegral<uint32_t>() % 12;
    setting.value.data = input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange<size_t>(0, 80));
    const std::string keyPath =
        setting.subKey.empty() ? setting.basePath : setting.basePath + "\\" + setting.subKey;
    if (setting.stored) PutValue(keyPath, kValueName, setting.value);
    else if (input.ConsumeBool()) Registry().keys[FoldCase(keyPath)];  // the key without it
    Registry().openFails = input.ConsumeIntegral<uint8_t>() < 16;
    Registry().queryFails = input.ConsumeIntegral<uint8_t>() < 16;
    return setting;
}

// The key path the store may open: base + "\" + sub-key, only when it fits.
bool PathFits(const Setting &setting) {
    const size_t length =
        setting.basePath.size() + (setting.subKey.empty() ? 0 : 1 + setting.subKey.size());
    return length < static_cast<size_t>(kSettingsPathSize);
}

bool Readable(const Setting &setting) {
    return setting.stored && PathFits(setting) && !Registry().openFails &&
           !Registry().queryFails;
}

void CheckKeysClosed(const Setting &setting) {
    FUZZ_REQUIRE(Registry().openHandles == 0);
    FUZZ_REQUIRE(Registry().badCloses == 0);
    for (const std::string &path : Registry().pathsAsked) {
        FUZZ_REQUIRE(path.size() < static_cast<size_t>(kSettingsPathSize));
        FUZZ_REQUIRE(PathFits(setting));
    }
    Registry().pathsAsked.clear();
}

void CheckTextRead(FuzzedDataProvider &input, const Setting &setting) {
    const uint32_t bufferSize = input.ConsumeBool()
                                    ? static_cast<uint32_t>(kMarkerSize)
                                    : input.ConsumeIntegralInRange<uint32_t>(0, 90);
    const std::string defaultText = CText(input.ConsumeRandomLengthString(40));
    // Exactly bufferSize bytes, so that a byte written or read past the end
    // is caught; filled with garbage that holds no NUL.
    const std::unique_ptr<char[]> buffer(new char[bufferSize]);
    std::memset(buffer.get(), 'G', bufferSize);

    const int result = ReadSettingText(HKEY_CURRENT_USER, setting.subKey.c_str(), kValueName,
                                       buffer.get(), defaultText.c_str(), bufferSize,
                                       setting.basePath.c_str());
    CheckKeysClosed(setting);
    if (bufferSize == 0) {
        FUZZ_REQUIRE(result == 0);
        return;
    }
    const size_t length = strnlen(buffer.get(), bufferSize);
    FUZZ_REQUIRE(length < bufferSize);
    const std::string text(buffer.get(), length);

    const std::vector<uint8_t> &data = setting.value.data;
    const std::string stored(data.begin(), data.end());
    const bool fits = data.size() <= bufferSize && CText(stored).size() < bufferSize;
    if (Readable(setting) && fits) {
        FUZZ_REQUIRE(result == 1);
        FUZZ_REQUIRE(text == CText(stored));
    } else {
        FUZZ_REQUIRE(result == 0);
        FUZZ_REQUIRE(text == defaultText.substr(0, bufferSize - 1));
    }
}

void CheckNumberRead(FuzzedDataProvider &input, const Setting &setting) {
    const int32_t defaultValue = input.ConsumeIntegral<int32_t>();
    int32_t value = 0;
    const int result = ReadSettingNumber(HKEY_CURRENT_USER, setting.subKey.c_str(), kValueName,
                                         &value, defaultValue, setting.basePath.c_str());
    CheckKeysClosed(setting);
    const std::vector<uint8_t> &data = setting.value.data;
    if (Readable(setting) && data.size() <= sizeof(int32_t)) {
        // Shorter data fill the number's low bytes.
        uint32_t expected = 0;
        for (size_t i = 0; i < data.size(); ++i) expected |= uint32_t{data[i]} << (8 * i);
        FUZZ_REQUIRE(result == 1);
        FUZZ_REQUIRE(static_cast<uint32_t>(value) == expected);
    } else {
        FUZZ_REQUIRE(result == 0);
        FUZZ_REQUIRE(value == defaultValue);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider input(data, size);
    const Setting setting = ArrangeSetting(input);
    CheckTextRead(input, setting);
    CheckNumberRead(input, setting);
    return 0;
}
