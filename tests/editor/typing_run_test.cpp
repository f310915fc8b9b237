// Which typed keys go on the last undo step: same kind, where the last one
// left the cursor, within a second, and not where a word starts after a
// space.
#include <gtest/gtest.h>

#include <chrono>

#include "editor/app/tui/typing_run.h"

namespace quillet::app::tui {
namespace {

using namespace std::chrono_literals;
using editor::TextPosition;

// Checks when a key press may join the undo step of the one before it. A run learns of a key
// through Note, with its kind, the cursor it left, its text and the time, and Continues compares
// the next key with that. Time is passed in, so the tests set the pauses without sleeping.
TEST(TypingRun, JoinsKeysOfOneKindThatFollowAtOnce) {
    const TypingRun::Clock::time_point start{};
    const struct {
        const char *name;
        TypingKind kind;
        TextPosition cursor;
        const char *text;
        std::chrono::milliseconds after;
        bool continues;
    } cases[] = {
        {"the next letter", TypingKind::Typing, {0, 3}, "d", 100ms, true},
        {"a space after a word", TypingKind::Typing, {0, 3}, " ", 100ms, true},
        {"after a pause", TypingKind::Typing, {0, 3}, "d", 1100ms, false},
        {"elsewhere", TypingKind::Typing, {0, 4}, "d", 100ms, false},
        {"another kind", TypingKind::Backspace, {0, 3}, "", 100ms, false},
        {"nothing", TypingKind::None, {0, 3}, "", 100ms, false},
    };
    for (const auto &c : cases) {
        // A new run per case, so an answer depends on that row alone and not on the rows before.
        TypingRun run;
        run.Note(TypingKind::Typing, {0, 3}, "c", start);
        EXPECT_EQ(run.Continues(c.kind, c.cursor, c.text, start + c.after), c.continues) << c.name;
    }
}

TEST(TypingRun, AWordAfterASpaceStartsAStepAndOtherKeysEndTheRun) {
    const TypingRun::Clock::time_point start{};
    TypingRun run;
    run.Note(TypingKind::Typing, {0, 4}, "a ", start);
    EXPECT_TRUE(run.Continues(TypingKind::Typing, {0, 4}, "\t", start + 10ms));
    // The tab was only asked about, not noted, so "b" is still judged against the space ending "a
    // ".
    EXPECT_FALSE(run.Continues(TypingKind::Typing, {0, 4}, "b", start + 10ms));
    run.Note(TypingKind::Delete, {2, 0}, "", start);
    EXPECT_TRUE(run.Continues(TypingKind::Delete, {2, 0}, "", start + 10ms));
    run.End();
    // The same question got a yes just before, so only End can turn it into a no.
    EXPECT_FALSE(run.Continues(TypingKind::Delete, {2, 0}, "", start + 10ms));
}

}  // namespace
}  // namespace quillet::app::tui
