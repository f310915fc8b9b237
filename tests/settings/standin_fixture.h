#pragma once
// Shared pieces of the registry stand-in's tests: a fresh folder and hive file
// per test, key and value helpers, and a reader of the hive's content.
#include <gtest/gtest.h>

#include <sys/types.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "settings/registry_api.h"

namespace standin_test {

using Bytes = std::vector<unsigned char>;

Bytes TextBytes(const std::string &text);  // the text and its NUL
std::string ReadFile(const std::string &path);
void WriteFile(const std::string &path, const std::string &bytes, mode_t mode = 0600);
mode_t ModeOf(const std::string &path);
bool Exists(const std::string &path);
std::vector<std::string> FolderEntries(const std::string &folder);

// Runs body in a child process, which exits with body's result.
pid_t Spawn(const std::function<int()> &body);
// The child's exit status, or -1 when it did not exit normally.
int WaitForExit(pid_t child);

// Sets (or, with a null value, unsets) an environment variable until the end
// of the scope.
class ScopedVariable {
  public:
    ScopedVariable(const char *name, const char *value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

  private:
    std::string name_;
    std::optional<std::string> saved_;
};

// A key handle closed at the end of the scope.
struct OpenKey {
    HKEY key = nullptr;
    OpenKey() = default;
    explicit OpenKey(HKEY opened) : key(opened) {}
    ~OpenKey();
    OpenKey(const OpenKey &) = delete;
    OpenKey &operator=(const OpenKey &) = delete;
};

struct Queried {
    LONG status = -1;
    DWORD type = 0;
    Bytes data;
};

LONG Create(HKEY base, const char *path, HKEY *key, DWORD *disposition = nullptr,
            REGSAM access = KEY_READ | KEY_WRITE);
LONG Open(HKEY base, const char *path, HKEY *key, REGSAM access = KEY_READ);
LONG Set(HKEY key, const char *name, DWORD type, const Bytes &data);
LONG SetText(HKEY key, const char *name, const std::string &text);
// Asks for the size first, then reads exactly that much.
Queried Query(HKEY key, const char *name);

// Creates HKEY_CURRENT_USER\path and sets one value in it.
LONG Store(const char *path, const char *name, DWORD type, const Bytes &data);

struct HiveValue {
    uint32_t type;
    Bytes data;
    bool operator==(const HiveValue &other) const = default;
};
// Section path and value name, both lower-cased (names compare without case),
// with the last copy of a value winning, as on import.
using HiveContent = std::map<std::string, std::map<std::string, HiveValue>>;
std::optional<HiveContent> ParseHive(const std::string &text);

// Each test gets a folder of its own with QUILLET_REGISTRY naming a hive
// file in it; XDG_CONFIG_HOME and HOME are put back afterwards.
class StandinTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::string HiveText() const { return ReadFile(hive_); }
    void SetHiveText(const std::string &text) const { WriteFile(hive_, text); }

    std::string folder_;
    std::string hive_;

  private:
    std::optional<ScopedVariable> registry_, config_, home_;
};

}  // namespace standin_test
