// The built plug-in's menu and configuration dialog served through the
// hosting layer to UIs of the tests' own: what reaches the UI is the model,
// what the UI leaves is what the plug-in gets, and a field's text too long
// for its room is refused, not cut.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/app/cli/command_line_answers.h"
#include "editor/app/command_error.h"
#include "editor/app/plugin_facts/marker_room.h"
#include "editor/app/settings/unchanged_fields.h"
#include "editor/hosting/plugin_host.h"
#include "editor/hosting/ui_conversion.h"
#include "editor/model/editor_model.h"
#include "tests/cli/scratch_folder.h"

namespace {

using namespace quillet;
using hosting::DialogItemKind;

// Answers with the functions given; records what it was shown.
class ScriptedUi final : public hosting::HostUi {
public:
    std::function<int(const hosting::MenuRequest &)> menu = [](const auto &) { return -1; };
    std::function<int(hosting::DialogRequest &)> dialog = [](auto &) { return -1; };

    int Menu(const hosting::MenuRequest &request) override { return menu(request); }
    int Dialog(hosting::DialogRequest &request) override {
        shown = request;
        return dialog(request);
    }

    hosting::DialogRequest shown;
};

constexpr int kOk = 18;  // the dialog's Ok button
// The field of kind `kind`'s begin (or end) marker.
size_t Field(int kind, bool end = false) {
    return static_cast<size_t>(2 + 4 * kind + (end ? 2 : 0));
}

// The plug-in's settings in a registry file of the test's own.
class DialogServiceTest : public ::testing::Test {
protected:
    DialogServiceTest() {
        setenv("QUILLET_REGISTRY", (folder_.path() / "registry.reg").c_str(), 1);
        host_.emplace(PLUGIN_PATH, app::kMarkerRoom);
    }

    // The markers the configuration dialog shows now.
    std::vector<std::string> ShownMarkers() {
        ScriptedUi ui;
        host_->Configure(ui, 0);
        std::vector<std::string> markers;
        for (int kind = 0; kind < 4; ++kind) {
            markers.push_back(ui.shown.items[Field(kind)].text);
            markers.push_back(ui.shown.items[Field(kind, true)].text);
        }
        return markers;
    }

    quillet::testing::ScratchFolder folder_;
    std::optional<hosting::PluginHost> host_;
};

TEST_F(DialogServiceTest, TheConfigurationDialogReachesTheUiAsTheModel) {
    ScriptedUi ui;
    host_->Configure(ui, 0);
    const hosting::DialogRequest &shown = ui.shown;
    EXPECT_EQ(shown.x1, -1);
    EXPECT_EQ(shown.y1, -1);
    EXPECT_EQ(shown.x2, 60);
    EXPECT_EQ(shown.y2, 12);
    EXPECT_EQ(shown.fieldRoom, 24u);
    ASSERT_EQ(shown.items.size(), 20u);
    EXPECT_EQ(shown.items[0].kind, DialogItemKind::Frame);
    EXPECT_EQ(shown.items[0].text, "Quillet Configuration");
    EXPECT_EQ(shown.items[1].kind, DialogItemKind::Text);
    EXPECT_EQ(shown.items[1].text, "&1. begin:");
    EXPECT_EQ(shown.items[Field(1)].kind, DialogItemKind::Edit);
    EXPECT_EQ(shown.items[Field(1)].text, "/*");
    EXPECT_EQ(shown.items[Field(1, true)].text, "*/");
    EXPECT_EQ(shown.items[17].kind, DialogItemKind::Separator);
    EXPECT_EQ(shown.items[kOk].kind, DialogItemKind::Button);
    EXPECT_TRUE(shown.items[kOk].defaultButton);
    EXPECT_FALSE(shown.items[kOk].focused);
    EXPECT_TRUE(shown.items[19].focused);
    EXPECT_TRUE(shown.items[kOk].centreGroup && shown.items[19].centreGroup);
}

TEST_F(DialogServiceTest, WhatTheUiLeavesInTheFieldsIsStored) {
    ScriptedUi ui;
    // 24 bytes: the most a field takes, ending in a two-byte character.
    const std::string longest = std::string(22, '-') + "\xC3\xA9";
    ui.dialog = [&](hosting::DialogRequest &request) {
        request.items[Field(0)].text = longest;
        request.items[Field(2, true)].text = "";
        return kOk;
    };
    host_->Configure(ui, 0);
    EXPECT_EQ(ShownMarkers(),
              (std::vector<std::string>{longest, "", "/*", "*/", "#", "", "<!--", "-->"}));
}

TEST_F(DialogServiceTest, ATextPastTheFieldsRoomIsRefusedAndNothingStored) {
    for (const std::string &text : {std::string(25, 'x'), std::string(23, '-') + "\xC3\xA9"}) {
        ScriptedUi ui;
        ui.dialog = [&](hosting::DialogRequest &request) {
            request.items[Field(0, true)].text = "kept?";
            request.items[Field(3)].text = text;
            return kOk;
        };
        EXPECT_THROW(host_->Configure(ui, 0), hosting::FieldRefused) << text;
        EXPECT_EQ(ShownMarkers(),
                  (std::vector<std::string>{"//", "", "/*", "*/", "#", "", "<!--", "-->"}));
    }
}

TEST_F(DialogServiceTest, CommandLineAnswersRefuseATextPastTheFieldsRoom) {
    app::CommandLineAnswers answers;
    app::MarkerSetting setting;
    setting.kind = 2;
    setting.end = true;
    setting.text = std::string(25, 'x');
    answers.AnswerDialogWith({setting});
    try {
        host_->Configure(answers, 0);
        ADD_FAILURE() << "the text was taken";
    } catch (const app::CommandError &error) {
        EXPECT_STREQ(error.what(),
                     "--set 2.end: the text is 25 bytes long; the field takes at most 24");
    }
    EXPECT_FALSE(answers.dialogAnswered());
}

TEST_F(DialogServiceTest, UnchangedFieldsAreTheTextsLeftAsShown) {
    ScriptedUi ui;
    ui.dialog = [](hosting::DialogRequest &request) {
        request.items[Field(0)].text = "#";  // also left in kind 2's begin field
        request.items[Field(1)].text = "--";
        return kOk;
    };
    app::UnchangedFields fields(ui);
    host_->Configure(fields, 0);
    EXPECT_EQ(fields.Texts(), (std::vector<std::string>{"", "*/", "", "<!--", "-->"}));
}

// The kind menu reaches the UI as texts; a choice past its items chooses
// nothing.
TEST_F(DialogServiceTest, TheKindMenuReachesTheUiAsTextsAndOnlyItsItemsCanBeChosen) {
    for (const int chosen : {1, 4, 1000}) {
        editor::EditorModel model;
        ASSERT_TRUE(model.LoadBytes("a\n"));
        ASSERT_TRUE(model.SetBlock({editor::BlockKind::Stream, 0, 0, 1, 0}));
        ScriptedUi ui;
        hosting::MenuRequest shown;
        ui.menu = [&](const hosting::MenuRequest &request) {
            shown = request;
            return chosen;
        };
        host_->OpenFromEditor(model, ui, 0);
        ASSERT_EQ(shown.items.size(), 4u);
        EXPECT_EQ(shown.items[1].text, "/* ... */");
        EXPECT_EQ(model.LineText(0), chosen == 1 ? "/*a*/" : "a") << chosen;
    }
}

}  // namespace
