// The editor service the plug-in calls survives running out of memory: the
// n-th allocation inside each command fails, for every n until the command
// makes no more, and the command answers 0 instead of letting
// std::bad_alloc into the plug-in; the text is as it was, and the command
// works once memory is there (tests/support/failing_allocation.h).
#include <gtest/gtest.h>

#include <string>

#include "editor/hosting/plugin_call_scope.h"
#include "editor/model/editor_model.h"
#include "host/editor_records.h"
#include "tests/support/failing_allocation.h"

namespace {

using quillet::editor::EditorModel;
using quillet::hosting::PluginCallScope;
using quillet::hosting::ServeEditorControl;
using quillet::testing::EachAllocationFails;

// Lines beyond ASCII, so that positions are mapped between characters and bytes.
constexpr const char kText[] = "int caf\xc3\xa9 = 1;\n\xce\xb1\xce\xb2\xce\xb3 x\nlast\n";

TEST(EditorServiceOutOfMemory, EachCommandAnswersZeroAndLeavesTheText) {
    const struct {
        const char *name;
        int command;
        int (*run)();
    } kCommands[] = {
        // As the plug-in does: the place first, then the text.
        {"ECTL_INSERTTEXT", ECTL_INSERTTEXT,
         [] {
             EditorSetPosition position{};
             position.CurLine = 1;
             position.CurPos = 1;
             if (ServeEditorControl(ECTL_SETPOSITION, &position) != 1) return 0;
             return ServeEditorControl(ECTL_INSERTTEXT, const_cast<char *>("/* \xc3\xa9 */"));
         }},
        {"ECTL_GETSTRING", ECTL_GETSTRING,
         [] {
             EditorGetString string{};
             string.StringNumber = 1;
             return ServeEditorControl(ECTL_GETSTRING, &string);
         }},
        {"ECTL_SETPOSITION", ECTL_SETPOSITION,
         [] {
             EditorSetPosition position{};
             position.CurLine = 1;
             position.CurPos = 2;
             return ServeEditorControl(ECTL_SETPOSITION, &position);
         }},
        {"ECTL_GETINFO", ECTL_GETINFO,
         [] {
             EditorInfo info{};
             return ServeEditorControl(ECTL_GETINFO, &info);
         }},
    };
    for (const auto &c : kCommands) {
        SCOPED_TRACE(c.name);
        EditorModel model;
        ASSERT_TRUE(model.LoadBytes(kText));
        ASSERT_TRUE(model.SetCursor({1, 2}));
        const PluginCallScope call(model);
        int result = -1;
        bool changed = false;
        EachAllocationFails([&] { result = c.run(); },
                            [&](bool failed) {
                                if (!failed) return;
                                EXPECT_EQ(result, 0);
                                changed = changed || model.ToString() != kText;
                            });
        EXPECT_FALSE(changed) << "a command that failed changed the text";
        EXPECT_EQ(result, 1);
        if (c.command == ECTL_INSERTTEXT) {
            EXPECT_EQ(model.ToString(),
                      "int caf\xc3\xa9 = 1;\n\xce\xb1/* \xc3\xa9 */\xce\xb2\xce\xb3 x\nlast\n");
        }
    }
}

}  // namespace
