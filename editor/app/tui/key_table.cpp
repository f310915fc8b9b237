/*
 * Turns a key into a command by walking one table from the top and taking the first row whose test
 * accepts it; the help lists the same rows, headings included. The order of rows therefore decides
 * which command wins when two tests accept one key.
 */
#include "editor/app/tui/key_table.h"

#include <iterator>

namespace quillet::app::tui {
namespace {

// Compares the whole text, so case counts: "H" does not match "h".
bool IsText(const Key &key, const char *letter) {
    return key.Is(KeyCode::Text) && key.text == letter;
}

// A row that asks for a modifier must stand before one that takes the same key without looking at
// modifiers. Shift+F7 and Ctrl+F7 would otherwise end up as Search, Shift+F2 as Save, and
// Shift+Del as Edit instead of Cut. Undo and Redo do not depend on their order, as Undo refuses
// Shift itself.
constexpr KeyRow kRows[] = {
    {Command::None, nullptr, "Moving", nullptr},
    {Command::Move, "arrows, Home, End, PgUp, PgDn, Ctrl+Home/End",
     "move (Home: first to the indentation)", [](const Key &k) { return k.IsMovement(); }},
    {Command::GoTo, "Alt+F8, or Ctrl+G", "go to a line (LINE or LINE:COLUMN)",
     [](const Key &k) { return (k.IsFunction(8) && k.alt) || k.IsControl('g'); }},
    {Command::None, nullptr, "Blocks and the clipboard", nullptr},
    {Command::MarkStream, "Shift+arrows", "mark a stream block", nullptr},
    {Command::MarkColumn, "Alt+Shift+arrows, or Ctrl+B then arrows",
     "mark a column block (Ctrl+B again: off)", [](const Key &k) { return k.IsControl('b'); }},
    {Command::Copy, "Ctrl+Ins, or Ctrl+C", "copy the block",
     [](const Key &k) { return (k.Is(KeyCode::Insert) && k.control) || k.IsControl('c'); }},
    {Command::Cut, "Shift+Del, or Ctrl+X", "cut the block",
     [](const Key &k) { return (k.Is(KeyCode::Delete) && k.shift) || k.IsControl('x'); }},
    {Command::Paste, "Shift+Ins, or Ctrl+V", "paste (over the block, when one is marked)",
     [](const Key &k) { return (k.Is(KeyCode::Insert) && k.shift) || k.IsControl('v'); }},
    {Command::None, nullptr, "Editing", nullptr},
    {Command::Edit, "typing, Tab, Backspace, Delete, Enter",
     "edit (typing over a block replaces it; a paste from the terminal goes in as it is)",
     [](const Key &k) {
         // Text with Alt is refused so that it can reach later rows: Alt+H arrives as the text "h"
         // with alt set and goes on to Help. Delete is taken here with whatever modifiers Cut has
         // not claimed. KeyCode::Paste is the terminal's own paste, apart from the Paste command
         // above.
         return (k.Is(KeyCode::Text) && !k.alt) || k.Is(KeyCode::Tab) ||
                k.Is(KeyCode::Backspace) || k.Is(KeyCode::Delete) || k.Is(KeyCode::Enter) ||
                k.Is(KeyCode::Paste);
     }},
    {Command::DeleteLine, "Ctrl+Y", "delete the line",
     [](const Key &k) { return k.IsControl('y'); }},
    {Command::Undo, "Ctrl+Z", "undo (typing goes back a word at a time)",
     [](const Key &k) { return k.IsControl('z') && !k.shift; }},
    {Command::Redo, "Ctrl+Shift+Z, or Ctrl+R", "redo",
     [](const Key &k) { return (k.IsControl('z') && k.shift) || k.IsControl('r'); }},
    {Command::None, nullptr, "Searching", nullptr},
    {Command::SearchAgain, "Shift+F7, or F3", "search again, the same way",
     [](const Key &k) { return (k.IsFunction(7) && k.shift) || k.IsFunction(3); }},
    {Command::Replace, "Ctrl+F7, or Ctrl+T",
     "replace: the text, its replacement; Replace, All, Skip or Cancel at each match",
     [](const Key &k) { return (k.IsFunction(7) && k.control) || k.IsControl('t'); }},
    {Command::Search, "F7, or Ctrl+F", "search: the text, case sensitive, reverse search",
     [](const Key &k) { return k.IsFunction(7) || k.IsControl('f'); }},
    {Command::None, nullptr, "Files and the plug-in", nullptr},
    {Command::SaveAs, "Shift+F2, or Ctrl+O", "save as (also offered when a save fails)",
     [](const Key &k) { return (k.IsFunction(2) && k.shift) || k.IsControl('o'); }},
    {Command::Save, "F2, or Ctrl+S", "save (a read-only file: under another name)",
     [](const Key &k) { return k.IsFunction(2) || k.IsControl('s'); }},
    {Command::PluginCommands, "F11, or Ctrl+P", "plug-in commands (\"Quillet\": the comment kinds)",
     [](const Key &k) { return k.IsFunction(11) || k.IsControl('p'); }},
    {Command::Configuration, "F9", "plug-in configuration",
     [](const Key &k) { return k.IsFunction(9); }},
    {Command::Quit, "Esc, F10, or Ctrl+Q", "quit (asks before dropping changes)",
     [](const Key &k) { return k.IsFunction(10) || k.Is(KeyCode::Escape) || k.IsControl('q'); }},
    {Command::Help, "F1, or Alt+H", "this help",
     [](const Key &k) { return k.IsFunction(1) || (k.alt && IsText(k, "h")); }},
};

}  // namespace

// The span points at a static array, so it stays valid for the whole run.
std::span<const KeyRow> KeyTable() { return kRows; }

Command CommandFor(const Key &key) {
    for (const KeyRow &row : kRows) {
        // Rows without a test are passed over, so MarkStream is never returned: Shift+Up comes
        // back as Move, and the caller has to look at key.shift to see that it marks.
        if (row.matches != nullptr && row.matches(key)) return row.command;
    }
    // Reached by keys that no row takes, such as BackTab or Alt with a letter other than h.
    return Command::None;
}

}  // namespace quillet::app::tui
