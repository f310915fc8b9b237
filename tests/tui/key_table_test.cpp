// The README's key table is the editor's own: the same rows, in the same
// order, with the same keys as the table the key loop and F1 use; and each
// row's keys are its own (no key reaches a row before it).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "editor/app/tui/key_table.h"
#include "tests/cli/scratch_folder.h"

namespace {

using namespace quillet::app::tui;

// Strips spaces only, not tabs. In " F2 " the first non-space is at 1 and the last at 2, so two
// characters are kept; text of spaces alone gives "", where substr from npos would throw.
std::string Trimmed(const std::string &text) {
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// The first column of the rows under "| Keys | Action |".
std::vector<std::string> ReadmeKeys() {
    std::istringstream readme(quillet::testing::ReadBytes(README_PATH));
    std::vector<std::string> keys;
    bool inTable = false;
    for (std::string line; std::getline(readme, line);) {
        if (line.rfind("| Keys |", 0) == 0) {
            inTable = true;
            continue;
        }
        // The dashed line under the header starts with a bar too and would otherwise be taken for
        // a row of keys.
        if (!inTable || line.rfind("|---", 0) == 0) continue;
        if (line.empty() || line[0] != '|') break;
        // In "| F2 | Save |" the second bar is at 5, so the four characters after the first bar
        // are taken and trimmed to "F2".
        keys.push_back(Trimmed(line.substr(1, line.find('|', 1) - 1)));
    }
    return keys;
}

TEST(KeyTable, TheReadmeListsTheEditorsKeys) {
    std::vector<std::string> table;
    // A row with null keys is left out: a std::string cannot be made from a null pointer.
    for (const KeyRow &row : KeyTable())
        if (row.keys != nullptr) table.push_back(row.keys);
    EXPECT_EQ(ReadmeKeys(), table);
}

// Several cases differ only in a modifier, so a row that ignored it would catch another row's key:
// F7 searches, with Shift searches again, with Control replaces. F8 without Alt must give no
// command.
TEST(KeyTable, EachKeyReachesItsOwnRow) {
    const auto key = [](KeyCode code, int number = 0, bool shift = false, bool alt = false,
                        bool control = false) {
        Key k;
        k.code = code;
        k.number = number;
        k.shift = shift;
        k.alt = alt;
        k.control = control;
        return k;
    };
    const struct {
        Key key;
        Command command;
    } kCases[] = {
        {key(KeyCode::Function, 7), Command::Search},
        {key(KeyCode::Function, 7, true), Command::SearchAgain},
        {key(KeyCode::Function, 7, false, false, true), Command::Replace},
        {key(KeyCode::Control, 't'), Command::Replace},
        {key(KeyCode::Function, 2), Command::Save},
        {key(KeyCode::Function, 2, true), Command::SaveAs},
        {key(KeyCode::Control, 'z'), Command::Undo},
        {key(KeyCode::Control, 'z', true), Command::Redo},
        {key(KeyCode::Delete), Command::Edit},
        {key(KeyCode::Delete, 0, true), Command::Cut},
        {key(KeyCode::Insert, 0, true), Command::Paste},
        {key(KeyCode::Insert, 0, false, false, true), Command::Copy},
        {key(KeyCode::Paste), Command::Edit},
        {key(KeyCode::Left, 0, true), Command::Move},
        {key(KeyCode::Function, 8, false, true), Command::GoTo},
        {key(KeyCode::Function, 8), Command::None},
        {key(KeyCode::Escape), Command::Quit},
    };
    for (const auto &c : kCases) {
        EXPECT_EQ(CommandFor(c.key), c.command)
            << "code " << static_cast<int>(c.key.code) << " number " << c.key.number;
    }
    // Text keys carry their character in text, which the lambda does not set. The same "h" is Help
    // with Alt and plain typing without.
    Key altH = key(KeyCode::Text, 0, false, true);
    altH.text = "h";
    EXPECT_EQ(CommandFor(altH), Command::Help);
    Key typed = key(KeyCode::Text);
    typed.text = "h";
    EXPECT_EQ(CommandFor(typed), Command::Edit);
}

}  // namespace
