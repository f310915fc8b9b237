// The interface's menu and dialog records as the UI's model, and a dialog's
// answers written back into the records.
#include "editor/hosting/ui_conversion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace quillet::hosting;

// The trailing {} zeroes Data, so the bytes after the NUL start as zeros. strcpy checks no length,
// so `text` and its NUL must fit in Data. The zeros before `flags` leave Y2, the focus and the
// marks unset; a test sets those it needs on the finished record.
FarDialogItem Record(int type, int x1, int y1, int x2, const char *text, uint32_t flags = 0) {
    FarDialogItem record{type, x1, y1, x2, 0, 0, 0, flags, 0, {}};
    std::strcpy(record.Data, text);
    return record;
}

// A frame, a label, a field, an item of a type the UI does not show, a
// separator and two centred buttons, the second one focused.
std::vector<FarDialogItem> SmallDialog() {
    // The record the UI does not show is number 3, so each item after it has an index one lower
    // than its record: the separator is item 3 from record 4, Ok is item 4 from record 5, Cancel
    // is item 5 from record 6.
    std::vector<FarDialogItem> records = {
        Record(DI_DOUBLEBOX, 3, 1, 56, "Title"),
        Record(DI_TEXT, 5, 3, 0, "&1. begin:", DIF_BOXCOLOR),
        Record(DI_EDIT, 15, 3, 25, "//", DIF_LEFTTEXT),
        Record(1, 5, 4, 0, "not shown"),
        Record(DI_TEXT, 3, 8, 0, "", DIF_SEPARATOR | DIF_BOXCOLOR),
        Record(DI_BUTTON, 0, 9, 0, "&Ok", DIF_CENTERGROUP),
        Record(DI_BUTTON, 0, 9, 0, "&Cancel", DIF_CENTERGROUP),
    };
    records[0].Y2 = 10;
    records[5].DefaultButton = 1;
    records[6].Focus = 1;
    return records;
}

TEST(DialogFromRecords, GivesEachShownRecordItsKindTextPlaceAndMarks) {
    const std::vector<FarDialogItem> records = SmallDialog();
    const RecordedDialog dialog = DialogFromRecords(records, {-1, -1, 60, 12}, 24);
    const DialogRequest &request = dialog.request;
    EXPECT_EQ(request.x1, -1);
    EXPECT_EQ(request.x2, 60);
    EXPECT_EQ(request.y2, 12);
    EXPECT_EQ(request.fieldRoom, 24u);
    ASSERT_EQ(request.items.size(), 6u);
    // recordOf holds, for each item, the index of the record it came from. The missing 3 is the
    // record left out, and the answers find their way back through this list.
    EXPECT_EQ(dialog.recordOf, (std::vector<size_t>{0, 1, 2, 4, 5, 6}));

    const DialogItemKind kinds[] = {DialogItemKind::Frame,  DialogItemKind::Text,
                                    DialogItemKind::Edit,   DialogItemKind::Separator,
                                    DialogItemKind::Button, DialogItemKind::Button};
    for (size_t i = 0; i < request.items.size(); ++i) {
        const DialogItem &item = request.items[i];
        const FarDialogItem &record = records[dialog.recordOf[i]];
        EXPECT_EQ(item.kind, kinds[i]) << i;
        EXPECT_EQ(item.text, record.Data) << i;
        EXPECT_EQ(item.x1, record.X1) << i;
        EXPECT_EQ(item.y1, record.Y1) << i;
        EXPECT_EQ(item.x2, record.X2) << i;
        EXPECT_EQ(item.y2, record.Y2) << i;
        // Here i counts items, not records: 5 is Cancel, whose record is number 6, and 4 in the
        // next check is Ok.
        EXPECT_EQ(item.focused, i == 5) << i;
        EXPECT_EQ(item.defaultButton, i == 4) << i;
        EXPECT_EQ(item.centreGroup, i >= 4) << i;
        EXPECT_FALSE(item.checked) << i;
        EXPECT_FALSE(item.selectOnEntry) << i;
    }
}

TEST(DialogFromRecords, ReadsADataWithoutItsNulAndHoldsTheRoomToWhatDataTakes) {
    std::vector<FarDialogItem> records = {Record(DI_EDIT, 0, 0, 10, "")};
    // Fills Data to its last byte, so no NUL ends the text and the reading has to stop at the
    // array's own size.
    std::memset(records[0].Data, 'x', sizeof records[0].Data);
    const RecordedDialog dialog = DialogFromRecords(records, {}, kUnlimitedFieldRoom);
    EXPECT_EQ(dialog.request.items[0].text, std::string(kDialogItemDataSize, 'x'));
    // One byte is kept for the NUL when a text is written back. A text read from a full Data can
    // therefore be one byte longer than the room.
    EXPECT_EQ(dialog.request.fieldRoom, static_cast<size_t>(kDialogItemDataSize - 1));
}

TEST(WriteBackDialog, WritesChangedFieldsAndGivesTheClosingRecord) {
    std::vector<FarDialogItem> records = SmallDialog();
    // Bytes after the NUL of a field left as it was stay as they were.
    records[2].Data[5] = 'k';
    RecordedDialog dialog = DialogFromRecords(records, {}, 24);
    // The result is a record index: item 4 came from record 5. The field still holds the text it
    // was shown with, so its record is not written and the byte behind the NUL survives.
    EXPECT_EQ(WriteBackDialog(dialog, 4, records), 5);
    EXPECT_EQ(records[2].Data[5], 'k');

    dialog.request.items[2].text = "--";
    EXPECT_EQ(WriteBackDialog(dialog, 5, records), 6);
    EXPECT_STREQ(records[2].Data, "--");
    // The new text and its NUL take bytes 0 to 2 only, so a zero at byte 5 shows that a changed
    // field also loses what stood behind its old text.
    EXPECT_EQ(records[2].Data[5], '\0');
    EXPECT_STREQ(records[3].Data, "not shown");
}

TEST(WriteBackDialog, AnIndexNoItemHasClosesNothing) {
    std::vector<FarDialogItem> records = SmallDialog();
    const RecordedDialog dialog = DialogFromRecords(records, {}, 24);
    // The six items have indices 0 to 5. 6 is the first one past them, although the seven records
    // do have a number 6, so the bound must come from the items.
    for (int closedBy : {-1, -2, 6, 1000})
        EXPECT_EQ(WriteBackDialog(dialog, closedBy, records), -1) << closedBy;
}

// A text past the room, or one a NUL would end early, is refused whole,
// and no field is written, not even one that fits.
TEST(WriteBackDialog, RefusesATextPastTheFieldsRoomOrHoldingANulAndWritesNothing) {
    struct Case {
        size_t room;
        std::string text;
        bool fits;
    };
    // Room is counted in bytes, not characters: two letters and a two-byte character make 4 and
    // fit in 4, three letters and the same character make 5 and do not. A room of 600 is cut to
    // the 511 bytes Data holds before its NUL. The texts with a NUL inside are given their length,
    // as the string would otherwise end at that NUL.
    const Case cases[] = {
        {4, "abcd", true},
        {4, "abcde", false},
        {4, "ab\xC3\xA9", true},           // é ends at the room
        {4, "abc\xC3\xA9", false},         // é would be cut in two
        {4, "\xF0\x9F\x99\x82", true},     // one four-byte character
        {3, "\xF0\x9F\x99\x82", false},
        {600, std::string(511, 'y'), true},
        {600, std::string(512, 'y'), false},  // the room is at most Data's
        {10, std::string("ab\0cd", 5), false},
        {10, std::string("\0", 1), false},
    };
    for (const Case &c : cases) {
        // Built anew for each case, because a write-back that succeeds changes the records.
        std::vector<FarDialogItem> records = {Record(DI_EDIT, 0, 0, 10, "a"),
                                              Record(DI_EDIT, 0, 1, 10, "b"),
                                              Record(DI_BUTTON, 0, 2, 0, "Ok")};
        RecordedDialog dialog = DialogFromRecords(records, {}, c.room);
        // This text fits in every case and stands before the field under test. Checking and
        // writing one field at a time would already have stored it when the second field is
        // refused.
        dialog.request.items[0].text = "z";
        dialog.request.items[1].text = c.text;
        if (c.fits) {
            // All three records are shown, so item 2 and record 2 are the same button.
            EXPECT_EQ(WriteBackDialog(dialog, 2, records), 2) << c.text.size();
            EXPECT_STREQ(records[0].Data, "z");
            EXPECT_EQ(records[1].Data, c.text);
        } else {
            EXPECT_THROW(WriteBackDialog(dialog, 2, records), FieldRefused) << c.text.size();
            EXPECT_STREQ(records[0].Data, "a");
            EXPECT_STREQ(records[1].Data, "b");
        }
    }
}

TEST(MenuFromRecords, GivesEveryRecordsTextAndTheWrapFlag) {
    // The vector zeroes its elements, so record 1, which is never filled in, gives an empty text
    // and still counts as an item.
    std::vector<FarMenuItemEx> records(3);
    std::strcpy(records[0].Text, "// ...");
    std::memset(records[2].Text, 'm', sizeof records[2].Text);  // no NUL
    const MenuRequest plain = MenuFromRecords(records, FMENU_USEEXT);
    EXPECT_FALSE(plain.wraps);
    ASSERT_EQ(plain.items.size(), 3u);
    EXPECT_EQ(plain.items[0].text, "// ...");
    EXPECT_EQ(plain.items[1].text, "");
    EXPECT_EQ(plain.items[2].text, std::string(kMenuItemTextSize, 'm'));
    // The wrap flag is one bit among others: it has to be found beside FMENU_USEEXT, which alone
    // must not set it.
    EXPECT_TRUE(MenuFromRecords(records, FMENU_USEEXT | FMENU_WRAPMODE).wraps);
}

}  // namespace
