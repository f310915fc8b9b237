// Each plug-in call through the hosting layer, with the built plug-in: its
// Menu and Dialog reach the UI given to that call, its dialogs get the field
// room the host was made with, EditorControl reaches that call's editor
// only, and a failure inside a service comes out once the plug-in returned.
#include "editor/hosting/plugin_host.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/hosting/plugin_call_scope.h"
#include "host/dialog_records.h"
#include "host/editor_records.h"
#include "tests/cli/scratch_folder.h"

namespace {

using namespace quillet;

// The lines of the editor EditorControl serves now, or nothing when it fails.
std::optional<int> EditorLines() {
    EditorInfo info{};
    if (hosting::ServeEditorControl(ECTL_GETINFO, &info) != 1) return std::nullopt;
    return info.TotalLines;
}

// Leaves every menu and dialog, noting what each call showed it.
class WatchingUi final : public hosting::HostUi {
public:
    int Menu(const hosting::MenuRequest &) override {
        linesInMenu.push_back(EditorLines());
        return -1;
    }
    int Dialog(hosting::DialogRequest &request) override {
        rooms.push_back(request.fieldRoom);
        linesInDialog.push_back(EditorLines());
        if (failure) throw std::runtime_error(*failure);
        return -1;
    }

    std::vector<size_t> rooms;
    std::vector<std::optional<int>> linesInMenu;
    std::vector<std::optional<int>> linesInDialog;
    std::optional<std::string> failure;
};

class PluginCall : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("QUILLET_REGISTRY", (folder_.path() / "registry.reg").c_str(), 1);
    }
    void TearDown() override { unsetenv("QUILLET_REGISTRY"); }

    quillet::testing::ScratchFolder folder_;
};

TEST_F(PluginCall, DialogsGetTheHostsFieldRoomAndNeverMoreThanAFieldHolds) {
    constexpr size_t kWhole = kDialogItemDataSize - 1;
    struct Case {
        const char *name;
        std::optional<size_t> given;
        size_t shown;
    };
    const Case kCases[] = {
        {"None given: the whole field", std::nullopt, kWhole},
        {"A marker's room", 23, 23},
        {"No room at all", 0, 0},
        {"Exactly a field less its NUL", kWhole, kWhole},
        {"The field with its NUL", kDialogItemDataSize, kWhole},
        {"Far past the field", SIZE_MAX, kWhole},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        hosting::PluginHost host = c.given ? hosting::PluginHost(PLUGIN_PATH, *c.given)
                                           : hosting::PluginHost(PLUGIN_PATH);
        WatchingUi ui;
        host.Configure(ui, 0);
        EXPECT_EQ(ui.rooms, std::vector<size_t>{c.shown});
    }
}

TEST_F(PluginCall, EditorControlServesTheCallsEditorAndNothingOutsideIt) {
    hosting::PluginHost host(PLUGIN_PATH);
    editor::EditorModel model;
    ASSERT_TRUE(model.LoadBytes("one\ntwo\nthree\n"));
    WatchingUi ui;
    EXPECT_EQ(EditorLines(), std::nullopt);
    host.OpenFromEditor(model, ui, 0);
    EXPECT_EQ(EditorLines(), std::nullopt);
    host.Configure(ui, 0);
    EXPECT_EQ(EditorLines(), std::nullopt);
    // The menu of kinds saw the model (three lines and the empty last one);
    // the configuration dialog, a call outside the editor, saw none.
    EXPECT_EQ(ui.linesInMenu, (std::vector<std::optional<int>>{4}));
    EXPECT_EQ(ui.linesInDialog, (std::vector<std::optional<int>>{std::nullopt}));
}

TEST_F(PluginCall, AFailureInAServiceComesOutAfterThePluginReturnedAndOnlyOnce) {
    hosting::PluginHost host(PLUGIN_PATH);
    WatchingUi ui;
    ui.failure = "the terminal went away";
    try {
        host.Configure(ui, 0);
        ADD_FAILURE() << "the dialog's failure was lost";
    } catch (const std::runtime_error &failure) {
        EXPECT_STREQ(failure.what(), "the terminal went away");
    }
    // Nothing of it is left for the next call.
    ui.failure.reset();
    EXPECT_NO_THROW(host.Configure(ui, 0));
    EXPECT_EQ(ui.rooms.size(), 2u);
}

TEST_F(PluginCall, ACallThatFailsInsideAnotherGivesTheOuterCallItsScopeBack) {
    editor::EditorModel outerModel;
    ASSERT_TRUE(outerModel.LoadBytes("one\ntwo\nthree\n"));
    hosting::PluginHost host(PLUGIN_PATH, 23);
    WatchingUi outerUi;
    hosting::PluginCallScope outer(outerModel, &outerUi, 7);
    const auto outerFailure = std::make_exception_ptr(std::runtime_error("the outer call's"));
    hosting::PluginCallScope::KeepServiceFailure(outerFailure);

    WatchingUi innerUi;
    innerUi.failure = "the inner call's";
    EXPECT_THROW(host.Configure(innerUi, 0), std::runtime_error);
    EXPECT_EQ(innerUi.rooms, std::vector<size_t>{23});

    EXPECT_EQ(hosting::PluginCallScope::Ui(), &outerUi);
    EXPECT_EQ(hosting::PluginCallScope::FieldRoom(), 7u);
    EXPECT_EQ(EditorLines(), 4);  // three lines and the empty one after the last break
    try {
        outer.RaiseServiceFailure();
        ADD_FAILURE() << "the outer call's failure was lost";
    } catch (const std::runtime_error &failure) {
        EXPECT_STREQ(failure.what(), "the outer call's");
    }
}

TEST_F(PluginCall, AFailureLeftInAScopeIsNotTheNextScopes) {
    editor::EditorModel model;
    {
        hosting::PluginCallScope call(model);
        hosting::PluginCallScope::KeepServiceFailure(
            std::make_exception_ptr(std::runtime_error("lost with its call")));
    }
    hosting::PluginCallScope next(model);
    EXPECT_NO_THROW(next.RaiseServiceFailure());
    EXPECT_EQ(EditorLines(), 1);
}

}  // namespace
