// The hive file's reader and writer on any input. The input is the hive's
// text; it either reads as a hive or is refused, never anything else.
// Whatever reads is then
//   - read the same from a file (through the reader's fixed window) as from
//     memory,
//   - written out section by section and value by value, and read back
//     unchanged: the same sections, values, types and data,
//   - found again value by value in the snapshot read from it, the last copy
//     counting,
//   - rewritten with one edit (values set or a key added, in a key that is
//     there or a new one): the result reads, holds the edit, and holds every
//     other key and value as before.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/registry/hive_edit.h"
#include "platform/registry/hive_reader.h"
#include "platform/registry/hive_writer.h"
#include "platform/registry/hive_snapshot.h"
#include "platform/registry/registry_types.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Name {
    std::string text;
    bool cut = false;
    bool operator==(const Name &) const = default;
};

struct Value {
    Name name;
    uint32_t type = 0;
    Bytes data;
    bool operator==(const Value &) const = default;
};

struct Section {
    Name path;
    std::vector<Value> values;
    bool operator==(const Section &) const = default;
};

struct Hive {
    HiveStatus status = kHiveOk;
    bool header = false;
    bool crlf = false;
    std::vector<Section> sections;
    bool operator==(const Hive &) const = default;
};

Name NameOf(const HiveName *name) { return {std::string(name->text, name->length), name->cut}; }

struct Collector {
    Hive *hive;
    const uint8_t *text;  // the input, when read from memory
    Value value;          // the value being read
};

// Whether a value line's data, after the name and "=", start with one of
// the format's forms: a quoted text, dword:, hex: or hex(type):. Worked out
// apart from the reader, to catch it taking a damaged line for a good one.
bool HasDataForm(const uint8_t *line, size_t length) {
    size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < length && (line[i] == ' ' || line[i] == '\t')) ++i;
    };
    skipBlanks();
    if (i < length && line[i] == '@') {
        ++i;
    } else {
        if (i >= length || line[i] != '"') return false;
        for (++i; i < length && line[i] != '"'; ++i)
            if (line[i] == '\\') ++i;
        ++i;
    }
    skipBlanks();
    if (i >= length || line[i] != '=') return false;
    ++i;
    skipBlanks();
    std::string data(reinterpret_cast<const char *>(line) + std::min(i, length),
                     std::min<size_t>(length - std::min(i, length), 6));
    for (char &c : data)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return data.starts_with("\"") || data.starts_with("dword:") || data.starts_with("hex:") ||
           data.starts_with("hex(");
}

void OnValueStarts(void *context, const HiveName *name, uint32_t type) {
    auto *collector = static_cast<Collector *>(context);
    collector->value = Value{NameOf(name), type, {}};
}

void OnValueBytes(void *context, const uint8_t *bytes, size_t count) {
    static_cast<Collector *>(context)->value.data.insert(
        static_cast<Collector *>(context)->value.data.end(), bytes, bytes + count);
}

void OnEntry(void *context, const HiveEntry *entry) {
    auto *collector = static_cast<Collector *>(context);
    Hive &hive = *collector->hive;
    FUZZ_REQUIRE(entry->start <= entry->end);
    switch (entry->kind) {
    case kHiveHeader:
        FUZZ_REQUIRE(!hive.header);
        hive.header = true;
        hive.crlf = entry->crlf;
        break;
    case kHiveSection:
        FUZZ_REQUIRE(hive.header);
        hive.sections.push_back(Section{NameOf(entry->name), {}});
        break;
    case kHiveValue:
        FUZZ_REQUIRE(!hive.sections.empty());
        if (collector->text != nullptr)
            FUZZ_REQUIRE(HasDataForm(collector->text + entry->start,
                                     static_cast<size_t>(entry->end - entry->start)));
        FUZZ_REQUIRE(NameOf(entry->name) == collector->value.name);
        FUZZ_REQUIRE(entry->type == collector->value.type);
        hive.sections.back().values.push_back(collector->value);
        break;
    case kHiveBlank:
    case kHiveComment:
        FUZZ_REQUIRE(hive.header);
        break;
    }
}

Hive Read(HiveSource *source, const uint8_t *text = nullptr) {
    Hive hive;
    Collector collector{&hive, text, {}};
    const HiveReadEvents events{&collector, OnValueStarts, OnValueBytes, OnEntry};
    hive.status = HiveRead(source, &events);
    if (hive.status != kHiveOk) hive.sections.clear();
    return hive;
}

Hive ReadMemory(const Bytes &bytes) {
    HiveSource source;
    HiveSourceFromMemory(&source, bytes.data(), bytes.size());
    return Read(&source, bytes.data());
}

// A file holding bytes, read through the reader's own window as the
// registry library reads the hive file.
struct MemoryFile {
    int fd;
    explicit MemoryFile(const Bytes &bytes) : fd(memfd_create("hive", MFD_CLOEXEC)) {
        FUZZ_REQUIRE(fd >= 0);
        FUZZ_REQUIRE(bytes.empty() ||
                     write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
    }
    ~MemoryFile() { close(fd); }
    HiveSource *Source() {
        HiveSourceFromFd(&source, fd);
        return &source;
    }
    HiveSource source;
};

// Runs `write` into memory, first to learn the size and then for real.
template <typename Write>
Bytes WriteToMemory(Write write) {
    HiveSink sink;
    HiveSinkToMemory(&sink, nullptr, 0);
    write(&sink);
    Bytes bytes(static_cast<size_t>(sink.written));
    HiveSinkToMemory(&sink, bytes.data(), bytes.size());
    write(&sink);
    FUZZ_REQUIRE(sink.written == bytes.size());
    return bytes;
}

Bytes WriteHive(const Hive &hive) {
    return WriteToMemory([&hive](HiveSink *sink) {
        if (!hive.header) return;
        HiveWriteHeader(sink, hive.crlf);
        for (const Section &section : hive.sections) {
            HiveWriteSection(sink, section.path.text.data(), section.path.text.size(), hive.crlf);
            for (const Value &value : section.values)
                HiveWriteValue(sink, value.name.text.data(), value.name.text.size(), value.type,
                               value.data.data(), value.data.size(), hive.crlf);
            HiveWriteLineEnd(sink, hive.crlf);
        }
    });
}

bool AnyCut(const Hive &hive) {
    for (const Section &section : hive.sections) {
        if (section.path.cut) return true;
        for (const Value &value : section.values)
            if (value.name.cut) return true;
    }
    return false;
}

std::string Folded(const Name &name) {
    std::string text = name.text;
    for (char &c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // A cut name equals no other; keep it apart from whole names.
    return name.cut ? text + std::string("\0cut", 4) : text;
}

// What the hive means on import: each key's values (type and data) by name,
// the last copy of a value counting, whichever of the key's sections it is in.
using Stored = std::pair<uint32_t, Bytes>;
using Meaning = std::map<std::string, std::map<std::string, Stored>>;

Meaning MeaningOf(const Hive &hive) {
    Meaning meaning;
    for (const Section &section : hive.sections) {
        auto &values = meaning[Folded(section.path)];
        for (const Value &value : section.values)
            values[Folded(value.name)] = {value.type, value.data};
    }
    return meaning;
}

// Every whole key and value is found in the snapshot read from the file.
void CheckSnapshot(MemoryFile &file, const Hive &hive, const Meaning &meaning) {
    HiveSnapshot snapshot;
    FUZZ_REQUIRE(HiveReadSnapshot(file.Source(), &snapshot) == kHiveOk);
    for (const Section &section : hive.sections) {
        if (section.path.cut) continue;
        FUZZ_REQUIRE(snapshot.HasKey(section.path.text));
        for (const Value &value : section.values) {
            if (value.name.cut) continue;
            const Stored &last = meaning.at(Folded(section.path)).at(Folded(value.name));
            const HiveStoredValue *found = snapshot.Find(section.path.text, value.name.text);
            FUZZ_REQUIRE(found != nullptr);
            FUZZ_REQUIRE(found->type == last.first && found->data == last.second);
        }
    }
}

// The edit an input asks for, chosen by its size so that every kind comes up.
struct EditPlan {
    std::string keyPath;
    bool setsValue;
    std::string valueName;
    uint32_t type;
    Bytes data;
    bool secondValue;  // a second value, "Second", set in the same edit
};

EditPlan PlanEdit(const uint8_t *input, size_t size, const Hive &hive) {
    EditPlan plan{"HKEY_CURRENT_USER\\Fuzz\\New", true, "Fresh", REG_SZ, {}, size % 3 == 0};
    const Section *known = nullptr;
    for (const Section &section : hive.sections)
        if (!section.path.cut) known = &section;
    const size_t choice = size % 4;
    if (known != nullptr && choice != 3) {
        plan.keyPath = known->path.text;
        if (choice == 0 && !known->values.empty() && !known->values.front().name.cut)
            plan.valueName = known->values.front().name.text;
    }
    plan.setsValue = choice != 2;
    const size_t length = size < 40 ? size : 40;
    plan.data.assign(input, input + length);
    switch (size % 5) {
    case 0:  // a text as the store writes one
        std::replace(plan.data.begin(), plan.data.end(), uint8_t{0}, uint8_t{'0'});
        plan.data.push_back(0);
        break;
    case 1:
        plan.type = REG_DWORD;
        plan.data.resize(4);
        break;
    case 2:
        plan.type = REG_BINARY;
        break;
    case 3:
        plan.type = static_cast<uint32_t>(size);
        break;
    default:  // REG_SZ with whatever bytes
        break;
    }
    return plan;
}

void CheckRewrite(MemoryFile &file, const Bytes &input, const Hive &hive, const EditPlan &plan) {
    const Bytes second = {'2', 0};
    const HiveValueEdit values[] = {
        {plan.valueName.data(), plan.valueName.size(), plan.type, plan.data.data(), plan.data.size()},
        {"Second", 6, REG_SZ, second.data(), second.size()}};
    const size_t count = !plan.setsValue ? 0 : plan.secondValue && plan.valueName != "Second" ? 2 : 1;
    const HiveEdit edit{plan.keyPath.data(), plan.keyPath.size(), values, count};
    HiveEditOutcome outcome{};
    HiveStatus status = kHiveOk;
    const Bytes output = WriteToMemory(
        [&](HiveSink *sink) { status = HiveRewrite(file.Source(), sink, &edit, &outcome); });
    FUZZ_REQUIRE(status == kHiveOk);

    Meaning expected = MeaningOf(hive);
    const Name key{plan.keyPath, false};
    FUZZ_REQUIRE(outcome.keyExisted || expected.count(Folded(key)) == 0);
    if (!outcome.changed) {
        FUZZ_REQUIRE(!plan.setsValue);
        FUZZ_REQUIRE(output == input);
        return;
    }
    auto &stored = expected[Folded(key)];
    if (plan.setsValue) stored[Folded(Name{plan.valueName, false})] = {plan.type, plan.data};
    if (count == 2) stored["second"] = {REG_SZ, second};
    const Hive rewritten = ReadMemory(output);
    FUZZ_REQUIRE(rewritten.status == kHiveOk);
    FUZZ_REQUIRE(MeaningOf(rewritten) == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const Bytes input(data, data + size);
    const Hive hive = ReadMemory(input);
    FUZZ_REQUIRE(hive.status == kHiveOk || hive.status == kHiveMalformed);

    MemoryFile file(input);
    FUZZ_REQUIRE(Read(file.Source()) == hive);
    if (hive.status != kHiveOk) return 0;

    const Hive again = ReadMemory(WriteHive(hive));
    FUZZ_REQUIRE(again.status == kHiveOk);
    if (!AnyCut(hive)) FUZZ_REQUIRE(again.sections == hive.sections);

    const Meaning meaning = MeaningOf(hive);
    CheckSnapshot(file, hive, meaning);
    CheckRewrite(file, input, hive, PlanEdit(data, size, hive));
    return 0;
}
