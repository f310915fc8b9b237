/*
 * Fills a startup record whose Menu and Dialog entries lead to static functions, which find the
 * host through one global pointer, record the call and answer from the host's script. The pointer
 * is set by the constructor and cleared by the destructor, so the record's Menu and Dialog may be
 * called only while the host lives.
 */
#include "tests/support/scripted_host.h"

#include <cstring>
#include <stdexcept>

namespace quillet::testing {
namespace {
ScriptedHost *Active = nullptr;
}

ScriptedHost::ScriptedHost(std::string rootKey, EditorControlService editorControl)
    : rootKey_(std::move(rootKey)) {
    // Throws before `Active` is touched. The destructor doesn't run for an object whose
    // constructor threw, so the first host stays active.
    if (Active != nullptr) throw std::logic_error("one ScriptedHost at a time");
    Active = this;
    hosting::StartupServices services;
    services.moduleName = "quillet";
    services.moduleNumber = kModuleNumber;
    services.rootKey = rootKey_.c_str();
    services.menu = &MenuThunk;
    services.dialog = &DialogThunk;
    services.editorControl = editorControl;
    hosting::BuildStartupRecord(services, startup_);
}

ScriptedHost::~ScriptedHost() { Active = nullptr; }

int HOSTAPI ScriptedHost::MenuThunk(int moduleNumber, int x, int y, int maxHeight, uint32_t flags,
                                    const char *title, const char *bottom, const char *helpTopic,
                                    const int *breakKeys, int *breakCode,
                                    const FarMenuItemEx *items, int itemCount) {
    // `titleSet` tells a null title from an empty one, which both give an empty string. The title
    // is copied; the bottom line, help topic and break arguments are kept as addresses only.
    MenuCall call{moduleNumber, x, y, maxHeight, flags, title != nullptr,
                  title != nullptr ? title : "", bottom, helpTopic, breakKeys, breakCode,
                  itemCount, {}};
    if (items != nullptr && itemCount > 0) call.items.assign(items, items + itemCount);
    // Recorded before the hook runs, so the hook already finds this call at the end of
    // `menuCalls`.
    Active->menuCalls.push_back(std::move(call));
    if (Active->menuHook) Active->menuHook();
    return Active->menuAnswer;
}

int HOSTAPI ScriptedHost::DialogThunk(int moduleNumber, int x1, int y1, int x2, int y2,
                                      const char *helpTopic, FarDialogItem *items,
                                      int itemCount) {
    DialogCall call{moduleNumber, x1, y1, x2, y2, helpTopic, itemCount, {}};
    // Copied before the script gets the caller's own array, so its edits reach the caller but not
    // the record.
    if (items != nullptr && itemCount > 0) call.items.assign(items, items + itemCount);
    Active->dialogCalls.push_back(std::move(call));
    return Active->dialogAnswer ? Active->dialogAnswer(items, itemCount) : -1;
}

void SetItemText(FarDialogItem &item, const std::string &text) {
    // Text exactly as long as Data is refused too, so at least one zero byte always follows the
    // text.
    if (text.size() >= sizeof item.Data) throw std::length_error("dialog text too long");
    std::memset(item.Data, 0, sizeof item.Data);
    std::memcpy(item.Data, text.data(), text.size());
}

}  // namespace quillet::testing
