// The editor entry and the configuration dialog against a host whose menu
// and dialog answer anything (any chosen item, any closing item, edit fields
// holding any 512 bytes, NUL or not), over stored markers of any type and
// size and a registry that may fail. Every marker shown, inserted or stored
// is a terminated text of at most 24 bytes; after Ok each stored marker
// is its field's text cut to 24 bytes; otherwise nothing is written.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "config/config_dialog.h"
#include "fuzz/fake_registry.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_host.h"
#include "host/editor_records.h"
#include "host/open_from.h"
#include "plugin/host_state.h"
#include "settings/comment_kinds.h"

namespace {

using namespace quillet::fuzz;

constexpr size_t kLongestMarker = kMarkerSize - 1;

struct Session {
    FuzzedDataProvider *input;
    std::string rootKey;
    std::string keyPath;  // where the markers live
    int menuCalls = 0;
    int dialogCalls = 0;
    int editorCalls = 0;
    int chosen = 0;
    int closedBy = 0;
    std::vector<std::string> fieldTexts;  // each edit field as the dialog left it
};

Session *Current;

std::string ValueName(const char *stem, int kind) { return stem + std::to_string(kind + 1); }

bool IsMarker(const char *text, size_t room) {
    const size_t length = strnlen(text, room);
    return length <= kLongestMarker && length < room;
}

int HOSTAPI FakeMenu(int, int, int, int, uint32_t, const char *, const char *, const char *,
                     const int *, int *, const FarMenuItemEx *items, int count) {
    Session &s = *Current;
    ++s.menuCalls;
    FUZZ_REQUIRE(items != nullptr && count == kCommentKindCount);
    // Two markers and " ... " at most.
    for (int i = 0; i < count; ++i)
        FUZZ_REQUIRE(strnlen(items[i].Text, kMenuItemTextSize) <= 2 * kLongestMarker + 5);
    const uint8_t mode = s.input->ConsumeIntegral<uint8_t>();
    s.chosen = mode < 0xE0 ? mode % 6 - 1 : s.input->ConsumeIntegral<int>();
    return s.chosen;
}

// Fills an edit field as a user or a careless host might.
void FillField(FuzzedDataProvider &input, char (&data)[kDialogItemDataSize]) {
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:  // left as shown
        break;
    case 1: {  // a typed text, then garbage after its NUL
        const std::string text = input.ConsumeRandomLengthString(40);
        std::memset(data, 'g', sizeof data);
        std::memcpy(data, text.data(), std::min(text.size(), sizeof data - 1));
        data[std::min(text.size(), sizeof data - 1)] = '\0';
        break;
    }
    case 2:  // every byte set, no NUL anywhere
        std::memset(data, input.ConsumeIntegralInRange<int>(1, 255), sizeof data);
        break;
    default: {  // raw bytes from the input
        const std::vector<uint8_t> bytes = input.ConsumeBytes<uint8_t>(sizeof data);
        if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
    }
    }
}

int HOSTAPI FakeDialog(int, int, int, int, int, const char *, FarDialogItem *items, int count) {
    Session &s = *Current;
    ++s.dialogCalls;
    FUZZ_REQUIRE(items != nullptr && count == kConfigDialogRowCount);
    s.fieldTexts.clear();
    for (int kind = 0; kind < kCommentKindCount; ++kind) {
        for (const int row : {BeginFieldRow(kind), EndFieldRow(kind)}) {
            FUZZ_REQUIRE(items[row].Type == DI_EDIT);
            FUZZ_REQUIRE(IsMarker(items[row].Data, kDialogItemDataSize));
            FillField(*s.input, items[row].Data);
            s.fieldTexts.emplace_back(items[row].Data, strnlen(items[row].Data, kLongestMarker));
        }
    }
    const uint8_t mode = s.input->ConsumeIntegral<uint8_t>();
    s.closedBy = mode < 0xC0 ? kConfigDialogOkRow : mode < 0xE0 ? mode % 21 - 1
                                                                 : s.input->ConsumeIntegral<int>();
    return s.closedBy;
}

// A three-line text with a stream block over its first two lines.
int HOSTAPI FakeEditorControl(int command, void *param) {
    Session &s = *Current;
    ++s.editorCalls;
    switch (command) {
    case ECTL_GETINFO: {
        auto *info = static_cast<EditorInfo *>(param);
        info->TotalLines = 3;
        info->BlockType = BTYPE_STREAM;
        info->BlockStartLine = 0;
        break;
    }
    case ECTL_GETSTRING: {
        auto *line = static_cast<EditorGetString *>(param);
        line->StringLength = 10;
        line->SelStart = line->StringNumber < 2 ? 0 : -1;
        line->SelEnd = line->StringNumber == 1 ? 5 : -1;
        break;
    }
    case ECTL_INSERTTEXT: {
        const char *marker = static_cast<const char *>(param);
        const size_t length = std::strlen(marker);
        FUZZ_REQUIRE(length >= 1 && length <= kLongestMarker);
        break;
    }
    default:
        break;
    }
    return 1;
}

void CheckKeysClosed() {
    FUZZ_REQUIRE(Registry().openHandles == 0);
    FUZZ_REQUIRE(Registry().badCloses == 0);
}

// The stored values, leaving out keys that hold none (a save whose writes
// fail may still have created its key).
std::map<std::string, std::map<std::string, FakeValue>> StoredValues() {
    auto values = Registry().keys;
    std::erase_if(values, [](const auto &key) { return key.second.empty(); });
    return values;
}

void ArrangeStore(FuzzedDataProvider &input, Session &s) {
    ResetRegistry();
    s.rootKey = input.ConsumeBool() ? "Software\\Host\\Plugins"
                                    : std::string(input.ConsumeRandomLengthString(300).c_str());
    s.keyPath = s.rootKey + "\\Quillet";
    for (int kind = 0; kind < kCommentKindCount; ++kind) {
        for (const char *stem : {"BegRemKind", "EndRemKind"}) {
            if (!input.ConsumeBool()) continue;
            FakeValue value;
            value.type = input.ConsumeBool() ? REG_SZ : input.ConsumeIntegral<uint32_t>() % 12;
            value.data = input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange(0, 40));
            PutValue(s.keyPath, ValueName(stem, kind), value);
        }
    }
    Registry().openFails = input.ConsumeIntegral<uint8_t>() < 8;
    Registry().queryFails = input.ConsumeIntegral<uint8_t>() < 8;
    Registry().createFails = input.ConsumeIntegral<uint8_t>() < 8;
    Registry().setFails = input.ConsumeIntegral<uint8_t>() < 8;
}

void OpenFromEditor(FuzzedDataProvider &input, Session &s) {
    const int openFrom = input.ConsumeBool() ? OPEN_EDITOR : input.ConsumeIntegral<int>();
    const int menusBefore = s.menuCalls;
    const int editorBefore = s.editorCalls;
    FUZZ_REQUIRE(OpenPlugin(openFrom, input.ConsumeIntegral<int>()) == InvalidHandleValue());
    CheckKeysClosed();
    FUZZ_REQUIRE(s.menuCalls == menusBefore + (openFrom == OPEN_EDITOR ? 1 : 0));
    // The block is walked only for a kind the menu offered.
    const bool kindChosen = openFrom == OPEN_EDITOR && s.chosen >= 0 && s.chosen < kCommentKindCount;
    if (!kindChosen) FUZZ_REQUIRE(s.editorCalls == editorBefore);
}

void ConfigureMarkers(FuzzedDataProvider &input, Session &s) {
    const int item = input.ConsumeBool() ? 0 : input.ConsumeIntegral<int>();
    const int dialogsBefore = s.dialogCalls;
    const auto storedBefore = StoredValues();
    FUZZ_REQUIRE(Configure(item) == 0);
    CheckKeysClosed();
    FUZZ_REQUIRE(s.dialogCalls == dialogsBefore + (item == 0 ? 1 : 0));
    const bool saved = item == 0 && s.closedBy == kConfigDialogOkRow;
    const bool writable = s.keyPath.size() < kSettingsKeyPathSize && !Registry().createFails &&
                          !Registry().setFails;
    if (!saved || !writable) {
        FUZZ_REQUIRE(StoredValues() == storedBefore);
        return;
    }
    for (int kind = 0; kind < kCommentKindCount; ++kind) {
        const char *stems[] = {"BegRemKind", "EndRemKind"};
        for (int which = 0; which < 2; ++which) {
            const FakeValue *stored = FindValue(s.keyPath, ValueName(stems[which], kind));
            FUZZ_REQUIRE(stored != nullptr && stored->type == REG_SZ);
            const std::string &field = s.fieldTexts[static_cast<size_t>(2 * kind + which)];
            std::vector<uint8_t> expected(field.begin(), field.end());
            expected.push_back(0);
            FUZZ_REQUIRE(stored->data == expected);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider input(data, size);
    Session session;
    session.input = &input;
    Current = &session;
    ArrangeStore(input, session);
    quillet::fuzz::BindPlugin(session.rootKey.c_str(), &FakeMenu, &FakeDialog,
                              &FakeEditorControl);
    for (int step = 0; step < 8 && input.remaining_bytes() > 0; ++step) {
        if (input.ConsumeBool())
            OpenFromEditor(input, session);
        else
            ConfigureMarkers(input, session);
    }
    Current = nullptr;
    return 0;
}
