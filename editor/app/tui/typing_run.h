#pragma once
// Which typed keys make one undo step, as common editors group them: keys of
// one kind (typing, Backspace, Delete) that follow one another where the
// last left the cursor, each within a second of the one before, go on the
// same step. Typing starts a new step where a word begins after a space, so
// undo takes back a word (with the spaces after it) at a time.
#include <chrono>
#include <string_view>

#include "editor/model/editor_types.h"

namespace quillet::app::tui {

enum class TypingKind { None, Typing, Backspace, Delete };

class TypingRun {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kPause{1000};

    // Whether a key of `kind` typing `text` (empty for the deletions) at
    // `cursor` at `now` goes on the last step.
    bool Continues(TypingKind kind, editor::TextPosition cursor, std::string_view text,
                   Clock::time_point now) const;
    // After the key's edit: the cursor it left and the text it typed.
    void Note(TypingKind kind, editor::TextPosition cursorAfter, std::string_view text,
              Clock::time_point now);
    // Any other key ends the run.
    void End() { kind_ = TypingKind::None; }

private:
    TypingKind kind_ = TypingKind::None;
    editor::TextPosition cursor_;
    Clock::time_point at_;
    bool endedInSpace_ = false;
};

}  // namespace quillet::app::tui
