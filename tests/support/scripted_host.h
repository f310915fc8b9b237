#pragma once
// A host for tests: builds the startup record, and serves Menu and Dialog
// from a script while recording every argument and item they were given.
// EditorControl is whatever service the test hands in (usually the editor
// model). One ScriptedHost is active at a time.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "editor/hosting/startup_record.h"
#include "host/plugin_records.h"

namespace quillet::testing {

struct MenuCall {
    int moduleNumber, x, y, maxHeight;
    uint32_t flags;
    bool titleSet;
    std::string title;
    const void *bottom, *helpTopic, *breakKeys, *breakCode;
    int itemCount;
    std::vector<FarMenuItemEx> items;
};

struct DialogCall {
    int moduleNumber, x1, y1, x2, y2;
    const void *helpTopic;
    int itemCount;
    std::vector<FarDialogItem> items;  // as handed in, before the script ran
};

class ScriptedHost {
public:
    explicit ScriptedHost(std::string rootKey, EditorControlService editorControl = nullptr);
    ~ScriptedHost();
    ScriptedHost(const ScriptedHost &) = delete;
    ScriptedHost &operator=(const ScriptedHost &) = delete;

    // The record to hand to SetStartupInfo; its RootKey points at rootKey().
    PluginStartupInfo &startupInfo() { return startup_.info; }
    FarStandardFunctions &standardFunctions() { return startup_.standardFunctions; }
    const std::string &rootKey() const { return rootKey_; }
    static constexpr int kModuleNumber = 0x5151;

    // Result of the next Menu call (default -1, as when the menu is left).
    int menuAnswer = -1;
    // Runs while the menu is open (before it returns), if set.
    std::function<void()> menuHook;
    // Edits the items of the next Dialog call and gives its result
    // (default: change nothing, return -1 as Esc does).
    std::function<int(FarDialogItem *items, int count)> dialogAnswer;

    std::vector<MenuCall> menuCalls;
    std::vector<DialogCall> dialogCalls;

private:
    static int HOSTAPI MenuThunk(int, int, int, int, uint32_t, const char *, const char *,
                                 const char *, const int *, int *, const FarMenuItemEx *, int);
    static int HOSTAPI DialogThunk(int, int, int, int, int, const char *, FarDialogItem *, int);

    std::string rootKey_;
    hosting::StartupRecord startup_;
};

// Sets the text of a dialog item's Data.
void SetItemText(FarDialogItem &item, const std::string &text);

}  // namespace quillet::testing
