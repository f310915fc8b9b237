// The marker fields of a configuration dialog, found by the labels before
// them, else by their order.
#include "editor/app/plugin_facts/marker_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/hosting/ui_model.h"

namespace quillet::app {
namespace {

// "label" is a text item, "" an edit field, "[Ok]" a button.
std::vector<hosting::DialogItem> Dialog(const std::vector<std::string> &items) {
    using hosting::DialogItemKind;
    std::vector<hosting::DialogItem> dialog(items.size());
    for (size_t index = 0; index < items.size(); ++index) {
        const std::string &item = items[index];
        // The empty text has to be tested first, since front() may not be called on an empty
        // string.
        dialog[index].kind = item.empty()          ? DialogItemKind::Edit
                             : item.front() == '[' ? DialogItemKind::Button
                                                   : DialogItemKind::Text;
        dialog[index].text = item;
    }
    return dialog;
}

// Turns each field into "item:kind.begin" or "item:kind.end", so that a failed comparison prints
// readably: "6:2.begin" is the item at index 6, opening kind 2.
std::vector<std::string> Described(const std::vector<MarkerField> &fields) {
    std::vector<std::string> described;
    for (const MarkerField &field : fields) {
        described.push_back(std::to_string(field.item) + ":" + std::to_string(field.kind) +
                            (field.end ? ".end" : ".begin"));
    }
    return described;
}

// Numbers in the labels decide the kind, and an "end:" label takes the kind of the begin before
// it. One matching label is enough to rule out counting by order: with "end:" first, field 1 is
// left out and only field 3 is reported.
TEST(MarkerFields, FollowTheLabelsElseTheOrderOfTheFields) {
    struct Case {
        const char *name;
        std::vector<std::string> items;
        std::vector<std::string> fields;
    };
    // Item indexes count from 0 over all items, texts and buttons included. In the last but one
    // case "1. begin: " ends in a space and so does not match either; with no label left, the
    // three fields are counted in order as 1 begin, 1 end, 2 begin.
    const Case kCases[] = {
        {"Hotkeys in the labels",
         {"Title", "&1. begin:", "", "end:", "", "&2. begin:", "", "end:", "", "[&Ok]"},
         {"2:1.begin", "4:1.end", "6:2.begin", "8:2.end"}},
        {"Kinds out of order and numbers past 9",
         {"12. begin:", "", "end:", "", "3. begin:", "", "end:", ""},
         {"1:12.begin", "3:12.end", "5:3.begin", "7:3.end"}},
        {"A field after another text is no marker",
         {"1. begin:", "", "note", "", "end:", ""},
         {"1:1.begin", "5:1.end"}},
        {"An end before any begin is no marker",
         {"end:", "", "1. begin:", ""},
         {"3:1.begin"}},
        {"No labels: begin and end of each kind in turn",
         {"Markers", "", "", "", "[Ok]"},
         {"1:1.begin", "2:1.end", "3:2.begin"}},
        {"Labels that only look like one are none",
         {"x. begin:", "", ". begin:", "", "1. begin: ", ""},
         {"1:1.begin", "3:1.end", "5:2.begin"}},
        {"No fields", {"Title", "[Ok]"}, {}},
    };
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        const std::vector<hosting::DialogItem> dialog = Dialog(c.items);
        EXPECT_EQ(Described(MarkerFields(dialog)), c.fields);
    }
}

}  // namespace
}  // namespace quillet::app
