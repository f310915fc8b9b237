// The registry library's file level under faults: a run of calls chosen by
// the input (batches begun, committed and dropped; keys created and closed;
// values set and read; the hive's place changed; the hive changed by another
// writer) while a file layer fails one operation the input picks, with an
// error it picks, or writes only part of what it is given. The files are
// kept in memory (fuzz/memory_files.h), so no input waits on a disk. After
// each step:
//   - a hive that was whole is still whole;
//   - a commit reported done left the hive as it was plus the changes (only
//     those that differ from what the batch read at its start); one reported
//     failed left it as it was, or (when only the last step, making the
//     rename durable, failed) with the changes; without a fault, in a usable
//     place, nothing fails;
//   - reads answer what the hive holds (in a batch: its snapshot with the
//     batch's writes over it);
//   - only open handles work; closed ones stay invalid.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/memory_files.h"
#include "platform/posix/system_calls.h"
#include "platform/registry/hive_snapshot.h"
#include "platform/registry/registry_calls.h"
#include "platform/registry/registry_host.h"

namespace {

using Bytes = std::vector<uint8_t>;

// --- the faulting file layer ---------------------------------------------

struct Fault {
    int countdown = 0;  // 0: none armed; else fails the countdown-th operation
    int error = EIO;
    bool partial = false;  // a write that fails writes half instead
    bool fired = false;
};
Fault fault;

bool Fires() {
    if (fault.countdown == 0 || --fault.countdown != 0) return false;
    fault.fired = true;
    errno = fault.error;
    return true;
}

// A path that is not there is a fact about the files, not a failure: a
// faulted open or fstatat fails with another error, so that the model knows
// what is there.
bool PathFires() {
    if (!Fires()) return false;
    if (errno == ENOENT || errno == ENOTDIR) errno = EACCES;
    return true;
}

using quillet::posix::SystemCalls;
const SystemCalls &System() { return quillet::fuzz::MemoryFiles(); }

// A call of the tree in memory that fails instead when `Fault` fires.
template <auto Call, bool (*Fault)() = Fires>
struct Faulty;
template <class Result, class... Args, Result (*SystemCalls::*Call)(Args...), bool (*Fault)()>
struct Faulty<Call, Fault> {
    static Result Run(Args... args) { return Fault() ? Result(-1) : (System().*Call)(args...); }
};
template <auto... Calls>
void FailEach(SystemCalls &calls) {
    ((calls.*Calls = Faulty<Calls>::Run), ...);
}

ssize_t Write(int fd, const void *b, size_t c) {
    const bool partial = fault.partial;
    if (!Fires()) return System().write(fd, b, c);
    if (partial && c > 1) return System().write(fd, b, c / 2);
    return -1;
}

// The lock is left alone (a refused flock would only make the commit wait),
// and so are closes and the inode flags, which the tree does not keep.
SystemCalls FaultyTable() {
    SystemCalls calls = System();
    FailEach<&SystemCalls::fstat, &SystemCalls::readlinkat, &SystemCalls::mkdirat, &SystemCalls::pread,
             &SystemCalls::fsync, &SystemCalls::renameat2, &SystemCalls::unlinkat, &SystemCalls::fchown,
             &SystemCalls::fchmod, &SystemCalls::memfd_create, &SystemCalls::getrandom>(calls);
    calls.openat = Faulty<&SystemCalls::openat, PathFires>::Run;
    calls.fstatat = Faulty<&SystemCalls::fstatat, PathFires>::Run;
    calls.write = Write;
    return calls;
}

const int kErrors[] = {EIO, ENOSPC, EACCES, EDQUOT, ENOENT, EINTR, EEXIST, EROFS};

// --- places and what the hive holds --------------------------------------

// Where the places are, in the tree kept in memory.
const std::string base = "/places";

// 0: a private folder; 1: a folder anyone can write; 2: a link to a file in
// the private folder; 3: below a plain file (nothing can be made there).
const std::string &Place(int index) {
    static const std::string places[] = {base + "/private/registry.reg", base + "/shared/registry.reg",
                                         base + "/link.reg", base + "/plain/registry.reg"};
    return places[index < 3 ? index : 3];
}
bool Usable(int place) { return place != 3; }

void MakePlaces() {
    using namespace quillet::fuzz;
    ResetMemoryFiles();
    FUZZ_REQUIRE(MemoryMakeFolder(base, 0700));
    FUZZ_REQUIRE(MemoryMakeFolder(base + "/private", 0700));
    FUZZ_REQUIRE(MemoryMakeFolder(base + "/shared", 01777));
    FUZZ_REQUIRE(MemoryMakeLink("private/target.reg", base + "/link.reg"));
    FUZZ_REQUIRE(MemoryWriteFile(base + "/plain", ""));
}

// What a hive means: every key there (those above a section too) and the
// values of each, the last copy counting.
struct Model {
    std::set<std::string> keys;
    std::map<std::string, std::map<std::string, HiveStoredValue>> values;
    bool operator==(const Model &) const = default;

    bool HasKey(const std::string &path) const { return keys.count(HiveFolded(path)) != 0; }
    const HiveStoredValue *Find(const std::string &key, const std::string &name) const {
        const auto k = values.find(HiveFolded(key));
        if (k == values.end()) return nullptr;
        const auto v = k->second.find(HiveFolded(name));
        return v == k->second.end() ? nullptr : &v->second;
    }
};

void AddKey(Model *model, const std::string &path) {
    for (size_t i = 0; i < path.size(); ++i)
        if (path[i] == '\\') model->keys.insert(HiveFolded(path.substr(0, i)));
    model->keys.insert(HiveFolded(path));
}

Model ModelOf(const HiveSnapshot &snapshot) {
    Model model;
    for (const HiveStoredKey &key : snapshot.keys) {
        if (key.cut) {
            for (size_t i = 0; i < key.path.size(); ++i)
                if (key.path[i] == '\\') model.keys.insert(key.path.substr(0, i));
            continue;
        }
        AddKey(&model, key.path);
        for (const HiveNamedValue &value : key.values) model.values[key.path][value.name] = value.value;
    }
    return model;
}

struct FileState {
    bool exists = false;
    bool whole = true;  // reads as a hive (a missing file does)
    std::string bytes;
    Model meaning;
};

bool SameMeaning(const Model &a, const Model &b) { return a == b; }

// Read without the faulting layer.
FileState ParsePlace(int place) {
    FileState state;
    if (!quillet::fuzz::MemoryReadFile(Place(place), &state.bytes)) return state;
    state.exists = true;
    HiveSource source;
    HiveSourceFromMemory(&source, reinterpret_cast<const uint8_t *>(state.bytes.data()),
                         state.bytes.size());
    HiveSnapshot snapshot;
    state.whole = HiveReadSnapshot(&source, &snapshot) == kHiveOk;
    state.meaning = ModelOf(snapshot);
    return state;
}

// ParsePlace, again only when the file changed since the last reading.
struct ReadingOfPlace {
    quillet::fuzz::MemoryVersion version;
    FileState state;
};
ReadingOfPlace readings[4];

const FileState &ReadPlace(int place) {
    ReadingOfPlace &reading = readings[place];
    const quillet::fuzz::MemoryVersion version = quillet::fuzz::MemoryVersionOf(Place(place));
    // A place with nothing there reads as the empty reading does.
    if (!(version == reading.version)) {
        reading.state = ParsePlace(place);
        reading.version = version;
    }
    return reading.state;
}

void WriteDirectly(int place, const std::string &text) {
    const std::string path = Place(place);
    const std::string temporary = path + ".other";
    if (!quillet::fuzz::MemoryWriteFile(temporary, text)) return;
    // Through the link too, as another writer replacing the file would.
    char target[4096];
    const ssize_t length = System().readlinkat(AT_FDCWD, path.c_str(), target, sizeof target - 1);
    const std::string replaced =
        length > 0 ? base + "/" + std::string(target, static_cast<size_t>(length)) : path;
    FUZZ_REQUIRE(System().renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, replaced.c_str(), 0) == 0);
}

// --- the model of writes --------------------------------------------------

struct PlannedWrite {
    std::string keyPath;
    bool setsValue;
    std::string name;
    HiveStoredValue value;
};

// `now` with the writes that change `snapshot`, the last write of a value
// counting.
Model Applied(const Model &now, const Model &snapshot, const std::vector<PlannedWrite> &writes) {
    Model result = now;
    for (size_t i = 0; i < writes.size(); ++i) {
        const PlannedWrite &w = writes[i];
        if (!w.setsValue) {
            if (!snapshot.HasKey(w.keyPath)) AddKey(&result, w.keyPath);
            continue;
        }
        bool later = false;
        for (size_t j = i + 1; j < writes.size(); ++j)
            later |= writes[j].setsValue && HiveFolded(writes[j].keyPath) == HiveFolded(w.keyPath) &&
                     HiveFolded(writes[j].name) == HiveFolded(w.name);
        if (later) continue;
        const HiveStoredValue *stored = snapshot.Find(w.keyPath, w.name);
        if (stored != nullptr && *stored == w.value) continue;
        AddKey(&result, w.keyPath);
        result.values[HiveFolded(w.keyPath)][HiveFolded(w.name)] = w.value;
    }
    return result;
}

// --- the run ----------------------------------------------------------------

struct Handle {
    HKEY key;
    std::string path;
    bool open;
};

struct Run {
    const uint8_t *data = nullptr;
    size_t size = 0;
    size_t at = 0;
    int place = 0;
    bool inBatch = false;
    int batchPlace = 0;
    FileState snapshot;  // at the batch's start
    std::vector<PlannedWrite> pending;
    bool refused = false;
    std::vector<Handle> handles;
    bool spoiled[4] = {};  // made unparsable on purpose

    uint8_t Next() { return at < size ? data[at++] : 0; }
    bool More() const { return at < size; }
};

const char *const kKeys[] = {"Fuzz", "Fuzz\\Sub", "Other"};
const char *const kNames[] = {"A", "a", "B", ""};

// A commit ended: check it against the hive before it and the writes.
void CheckCommit(const Run &run, int place, bool done, const FileState &before,
                 const Model &changesFrom, const std::vector<PlannedWrite> &writes, bool faulted) {
    const FileState &after = ReadPlace(place);
    // Nothing that differs from what was read: nothing to write.
    if (SameMeaning(Applied(changesFrom, changesFrom, writes), changesFrom)) {
        FUZZ_REQUIRE(done || faulted || run.refused);
        FUZZ_REQUIRE(after.bytes == before.bytes);
        return;
    }
    if (!before.whole) {
        FUZZ_REQUIRE(!done);
        FUZZ_REQUIRE(after.bytes == before.bytes);
        return;
    }
    FUZZ_REQUIRE(after.whole);
    const Model expected = Applied(before.meaning, changesFrom, writes);
    if (done) {
        FUZZ_REQUIRE(SameMeaning(after.meaning, expected));
    } else {
        FUZZ_REQUIRE(SameMeaning(after.meaning, before.meaning) ||
                     SameMeaning(after.meaning, expected));
        FUZZ_REQUIRE(faulted || !Usable(place) || run.refused);
    }
}

// The snapshot is taken without faults, so that the model knows it.
void BeginBatch(Run &run) {
    const int armed = fault.countdown;
    fault.countdown = 0;
    QuilletRegistryBeginBatch();
    fault.countdown = armed;
    run.inBatch = true;
    run.batchPlace = run.place;
    run.snapshot = ReadPlace(run.place);
    run.pending.clear();
    run.refused = false;
}

void CommitBatch(Run &run) {
    if (!run.inBatch) {
        FUZZ_REQUIRE(QuilletRegistryCommitBatch() == 1);
        return;
    }
    const FileState before = ReadPlace(run.batchPlace);
    fault.fired = false;
    const bool done = QuilletRegistryCommitBatch() == 1;
    const bool faulted = fault.fired;
    fault.countdown = 0;
    run.inBatch = false;
    if (run.refused) FUZZ_REQUIRE(!done);
    if (!run.snapshot.whole) return;  // nothing was kept to commit
    CheckCommit(run, run.batchPlace, done, before, run.snapshot.meaning, run.pending, faulted);
}

// One write: kept for the batch, or committed and checked now.
void Written(Run &run, LONG status, PlannedWrite write) {
    if (run.inBatch) {
        if (status == ERROR_SUCCESS)
            run.pending.push_back(std::move(write));
        else
            run.refused = true;
    }
}

void CreateKey(Run &run) {
    const std::string path = kKeys[run.Next() % 3];
    const FileState before = ReadPlace(run.place);
    fault.fired = false;
    HKEY key = nullptr;
    DWORD disposition = 0;
    const LONG status = RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE,
                                        nullptr, &key, &disposition);
    const bool faulted = fault.fired;
    fault.countdown = 0;
    if (status == ERROR_OUTOFMEMORY) return;  // every handle slot taken
    const PlannedWrite write{"HKEY_CURRENT_USER\\" + path, false, {}, {}};
    if (status == ERROR_SUCCESS) run.handles.push_back({key, write.keyPath, true});
    if (run.inBatch) {
        Written(run, status, write);
        return;
    }
    CheckCommit(run, run.place, status == ERROR_SUCCESS, before, before.meaning, {write}, faulted);
}

void SetValue(Run &run) {
    if (run.handles.empty()) return;
    Handle &handle = run.handles[run.Next() % run.handles.size()];
    PlannedWrite write{handle.path, true, kNames[run.Next() % 4], {}};
    write.value.type = run.Next() % 5;
    const size_t length = run.Next() % 9;
    for (size_t i = 0; i < length; ++i) write.value.data.push_back(run.Next());
    const FileState before = ReadPlace(run.place);
    fault.fired = false;
    const LONG status =
        RegSetValueExA(handle.key, write.name.c_str(), 0, write.value.type,
                       write.value.data.empty() ? nullptr : write.value.data.data(),
                       static_cast<DWORD>(write.value.data.size()));
    const bool faulted = fault.fired;
    fault.countdown = 0;
    if (!handle.open) {
        FUZZ_REQUIRE(status == ERROR_INVALID_HANDLE);
        return;
    }
    if (run.inBatch) {
        Written(run, status, write);
        return;
    }
    CheckCommit(run, run.place, status == ERROR_SUCCESS, before, before.meaning, {write}, faulted);
}

void QueryValue(Run &run) {
    if (run.handles.empty()) return;
    const Handle &handle = run.handles[run.Next() % run.handles.size()];
    const std::string name = kNames[run.Next() % 4];
    BYTE buffer[16];
    DWORD size = sizeof buffer;
    DWORD type = 0;
    fault.fired = false;
    const LONG status = RegQueryValueExA(handle.key, name.c_str(), nullptr, &type, buffer, &size);
    const bool faulted = fault.fired;
    if (faulted) fault.countdown = 0;
    if (!handle.open) {
        FUZZ_REQUIRE(status == ERROR_INVALID_HANDLE);
        return;
    }
    if (faulted && status == ERROR_BADDB) return;  // the read itself failed
    const FileState now = run.inBatch ? run.snapshot : ReadPlace(run.place);
    if (!now.whole) {
        FUZZ_REQUIRE(status == ERROR_BADDB);
        return;
    }
    const HiveStoredValue *expected = now.meaning.Find(handle.path, name);
    if (run.inBatch)
        for (const PlannedWrite &w : run.pending)
            if (w.setsValue && HiveFolded(w.keyPath) == HiveFolded(handle.path) &&
                HiveFolded(w.name) == HiveFolded(name))
                expected = &w.value;
    if (expected == nullptr) {
        FUZZ_REQUIRE(status == ERROR_FILE_NOT_FOUND);
        return;
    }
    FUZZ_REQUIRE(status == ERROR_SUCCESS);
    FUZZ_REQUIRE(type == expected->type && size == expected->data.size());
    FUZZ_REQUIRE(Bytes(buffer, buffer + size) == expected->data);
}

void CloseKey(Run &run) {
    if (run.handles.empty()) return;
    Handle &handle = run.handles[run.Next() % run.handles.size()];
    FUZZ_REQUIRE(RegCloseKey(handle.key) == (handle.open ? ERROR_SUCCESS : ERROR_INVALID_HANDLE));
    handle.open = false;
}

void ChangeElsewhere(Run &run) {
    const uint8_t choice = run.Next();
    if (!Usable(run.place)) return;
    if (choice % 4 == 0) {
        WriteDirectly(run.place, "REGEDIT9\n");
        run.spoiled[run.place] = true;
        return;
    }
    WriteDirectly(run.place, "REGEDIT4\n\n[HKEY_CURRENT_USER\\Fuzz]\n\"A\"=\"other " +
                                 std::to_string(choice) + "\"\n");
    run.spoiled[run.place] = false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    unsetenv("XDG_CONFIG_HOME");
    HiveForgetSnapshot();
    MakePlaces();
    for (ReadingOfPlace &reading : readings) reading = {};
    QuilletRegistryAbortBatch();
    static const SystemCalls faulty = FaultyTable();
    quillet::posix::UseSystemCalls(&faulty);
    fault = Fault{};
    Run run;
    run.data = data;
    run.size = size;
    setenv("QUILLET_REGISTRY", Place(0).c_str(), 1);

    while (run.More()) {
        switch (run.Next() % 10) {
        case 0: BeginBatch(run); break;
        case 1: CommitBatch(run); break;
        case 2:
            QuilletRegistryAbortBatch();
            run.inBatch = false;
            break;
        case 3: CreateKey(run); break;
        case 4: SetValue(run); break;
        case 5: QueryValue(run); break;
        case 6: CloseKey(run); break;
        case 7: {
            const uint8_t choice = run.Next();
            fault.countdown = 1 + choice % 24;
            fault.error = kErrors[run.Next() % (sizeof kErrors / sizeof kErrors[0])];
            fault.partial = choice & 0x80;
            break;
        }
        case 8:
            run.place = run.Next() % 4;
            setenv("QUILLET_REGISTRY", Place(run.place).c_str(), 1);
            break;
        case 9: ChangeElsewhere(run); break;
        }
        for (int place = 0; place < 3; ++place) {
            const FileState &state = ReadPlace(place);
            FUZZ_REQUIRE(state.whole || run.spoiled[place]);
        }
    }
    for (Handle &handle : run.handles)
        if (handle.open) RegCloseKey(handle.key);
    QuilletRegistryAbortBatch();
    // The kept snapshot's descriptor is one of the tree's. What the input
    // made is let go, so that no run looks as if it leaked.
    HiveForgetSnapshot();
    quillet::posix::UseSystemCalls(nullptr);
    quillet::fuzz::ResetMemoryFiles();
    for (ReadingOfPlace &reading : readings) reading = {};
    return 0;
}
