/*
 * Helpers that let tests drive the registry calls and look at the hive file behind them. SetUp
 * points QUILLET_REGISTRY at a path in a new folder, so registry calls made through Create, Open,
 * Set and Query in a test work on that test's own file. A test can then check the file from
 * outside, as raw text with ReadFile or as parsed content with ParseHive. Environment changes and
 * open keys are held in scope objects, so they are undone even when an assertion leaves a test
 * early.
 */
#include "tests/settings/standin_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/registry/hive_reader.h"

namespace standin_test {

Bytes TextBytes(const std::string &text) {
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The assertions return from this function only, so the calling test goes on after a failure
// unless it checks for one. A short write counts as a failure too.
void WriteFile(const std::string &path, const std::string &bytes, mode_t mode) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    // The mode given to open is cut down by the umask and ignored for a file that already exists.
    // With umask 022, for example, 0666 would come out as 0644 without this call.
    ASSERT_EQ(fchmod(fd, mode), 0);
    close(fd);
}

// Follows symbolic links and gives 0 when the path can't be read. The mask drops the file type and
// keeps the permission, setuid, setgid and sticky bits.
mode_t ModeOf(const std::string &path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return 0;
    return status.st_mode & 07777;
}

// lstat doesn't follow links, so a dangling symbolic link still counts as existing.
bool Exists(const std::string &path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

std::vector<std::string> FolderEntries(const std::string &folder) {
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified; sorting lets tests compare the whole list.
    std::sort(names.begin(), names.end());
    return names;
}

pid_t Spawn(const std::function<int()> &body) {
    const pid_t child = fork();
    // _exit keeps the child from running the parent's exit handlers or flushing its copied stdio
    // buffers. Only the low eight bits of the result reach the parent, so 256 would arrive as 0.
    if (child == 0) _exit(body());
    return child;
}

int WaitForExit(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    // Real exit statuses run from 0 to 255, so -1 can't be mistaken for one.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ScopedVariable::ScopedVariable(const char *name, const char *value) : name_(name) {
    // The old value is copied because setenv may invalidate the pointer from getenv. An unset
    // variable leaves saved_ empty, which the destructor tells apart from one set to an empty
    // string.
    if (const char *old = std::getenv(name)) saved_ = old;
    if (value != nullptr)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedVariable::~ScopedVariable() {
    if (saved_)
        setenv(name_.c_str(), saved_->c_str(), 1);
    else
        unsetenv(name_.c_str());
}

OpenKey::~OpenKey() {
    if (key != nullptr) RegCloseKey(key);
}

LONG Create(HKEY base, const char *path, HKEY *key, DWORD *disposition, REGSAM access) {
    return RegCreateKeyExA(base, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, key,
                           disposition);
}

LONG Open(HKEY base, const char *path, HKEY *key, REGSAM access) {
    return RegOpenKeyExA(base, path, 0, access, key);
}

LONG Set(HKEY key, const char *name, DWORD type, const Bytes &data) {
    // An empty vector is passed as a null pointer with size 0.
    return RegSetValueExA(key, name, 0, type, data.empty() ? nullptr : data.data(),
                          static_cast<DWORD>(data.size()));
}

LONG SetText(HKEY key, const char *name, const std::string &text) {
    return Set(key, name, REG_SZ, TextBytes(text));
}

Queried Query(HKEY key, const char *name) {
    Queried result;
    DWORD size = 0;
    result.status = RegQueryValueExA(key, name, nullptr, &result.type, nullptr, &size);
    // On failure here data stays empty, so callers should look at status before the bytes.
    if (result.status != ERROR_SUCCESS) return result;
    result.data.resize(size);
    result.status = RegQueryValueExA(key, name, nullptr, &result.type,
                                     result.data.empty() ? nullptr : result.data.data(), &size);
    // The second call sets size again; a value that became shorter between the two calls is
    // trimmed to its new length.
    result.data.resize(size);
    return result;
}

// The key is closed on return, whether or not setting the value worked.
LONG Store(const char *path, const char *name, DWORD type, const Bytes &data) {
    OpenKey key;
    const LONG status = Create(HKEY_CURRENT_USER, path, &key.key);
    if (status != ERROR_SUCCESS) return status;
    return Set(key.key, name, type, data);
}

namespace {

std::string Lowered(const HiveName *name) {
    // The name is taken by its length, without relying on a closing NUL.
    std::string text(name->text, name->length);
    // tolower is undefined for negative values, which bytes from 0x80 up would be where char is
    // signed.
    for (char &c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// State carried between the reader's callbacks: the section that following values belong to, and
// the value being put together.
struct Collector {
    HiveContent content;
    std::string section;
    std::string name;
    HiveValue value;
};

}  // namespace

// A value arrives in steps: its start resets name and data, its bytes are appended piece by piece,
// and its entry event files it under the current section.
std::optional<HiveContent> ParseHive(const std::string &text) {
    Collector collector;
    HiveReadEvents events{};
    events.context = &collector;
    events.valueStarts = [](void *context, const HiveName *name, uint32_t type) {
        auto *c = static_cast<Collector *>(context);
        c->name = Lowered(name);
        c->value = {type, {}};
    };
    events.valueBytes = [](void *context, const uint8_t *bytes, size_t count) {
        static_cast<Collector *>(context)->value.data.insert(
            static_cast<Collector *>(context)->value.data.end(), bytes, bytes + count);
    };
    events.entry = [](void *context, const HiveEntry *entry) {
        auto *c = static_cast<Collector *>(context);
        if (entry->kind == kHiveSection) {
            c->section = Lowered(entry->name);
            // Indexing alone creates the section, so a key without values still shows up. A
            // repeated section keeps the values it already has.
            c->content[c->section];
        } else if (entry->kind == kHiveValue) {
            c->content[c->section][c->name] = c->value;
        }
    };
    HiveSource source;
    HiveSourceFromMemory(&source, reinterpret_cast<const uint8_t *>(text.data()), text.size());
    // A failed read drops whatever was collected up to then.
    if (HiveRead(&source, &events) != kHiveOk) return std::nullopt;
    return collector.content;
}

void StandinTest::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "standin-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern must be writable and holds the real
    // folder name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    // Only the path is set; the hive file doesn't exist until a test or a registry call makes it.
    hive_ = folder_ + "/registry.reg";
    registry_.emplace("QUILLET_REGISTRY", hive_.c_str());
    // Sets the variable to the value it already has, purely so that a test may change it freely
    // and have it restored.
    config_.emplace("XDG_CONFIG_HOME", std::getenv("XDG_CONFIG_HOME"));
    home_.emplace("HOME", std::getenv("HOME"));
}

// The environment is restored first, then the folder is removed. Each subfolder gets mode 0700
// when the iterator reaches it, before the iterator goes down into it. Errors collected in ignored
// don't fail the test.
void StandinTest::TearDown() {
    home_.reset();
    config_.reset();
    registry_.reset();
    std::error_code ignored;
    // Folders a test made unwritable must be opened up again to be removed.
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder_, ignored))
        if (entry.is_directory(ignored)) chmod(entry.path().c_str(), 0700);
    std::filesystem::remove_all(folder_, ignored);
}

}  // namespace standin_test
