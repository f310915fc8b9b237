// A dialog's edit field held to its room in bytes: what typing may add, and
// a given text longer than the room, which is kept whole.
#include "editor/app/tui/edit_field.h"

#include <gtest/gtest.h>

namespace quillet::app::tui {
namespace {

TEST(EditFieldTest, TypingThatWouldPassTheRoomTypesNothingNotEvenPartOfACharacter) {
    EditField field("abc", 10, 4);
    EXPECT_FALSE(field.Type("\xC3\xA9"));  // é takes two bytes, one is left
    EXPECT_EQ(field.text(), "abc");
    EXPECT_TRUE(field.Type("d"));
    EXPECT_FALSE(field.Type("e"));
    EXPECT_EQ(field.text(), "abcd");

    field.SelectAll();
    EXPECT_FALSE(field.Type("12345"));
    EXPECT_EQ(field.text(), "abcd");
    EXPECT_TRUE(field.Type("\xE2\x82\xAC"));  // € replaces the marked text
    EXPECT_EQ(field.text(), "\xE2\x82\xAC");
}

TEST(EditFieldTest, AGivenTextLongerThanTheRoomIsKeptWholeUntilDeletingShortensIt) {
    const std::string given = "\xC3\xA9t\xC3\xA9 long";  // 10 bytes
    EditField field(given, 20, 3);
    EXPECT_EQ(field.text(), given);
    EXPECT_FALSE(field.Type("x"));
    EXPECT_EQ(field.text(), given);

    field.Home();
    for (int i = 0; i < 5; ++i) field.Delete();  // "été l" is gone
    EXPECT_EQ(field.text(), "ong");
    EXPECT_FALSE(field.Type("x"));
    field.Backspace();
    EXPECT_EQ(field.text(), "ong");  // nothing before the cursor
    field.End();
    field.Backspace();
    EXPECT_TRUE(field.Type("!"));
    EXPECT_EQ(field.text(), "on!");
}

}  // namespace
}  // namespace quillet::app::tui
