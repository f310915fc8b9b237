/*
 * Decides whether a key extends the current undo step by comparing it with what Note stored after
 * the key before; Continues itself changes nothing, so Note has to follow each edit.
 */
#include "editor/app/tui/typing_run.h"

namespace quillet::app::tui {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool TypingRun::Continues(TypingKind kind, editor::TextPosition cursor, std::string_view text,
                          Clock::time_point now) const {
    if (kind == TypingKind::None || kind != kind_ || cursor != cursor_ || now - at_ > kPause)
        return false;
    // After "a " a typed "b" begins a step, while another space goes on the same one.
    const bool wordStarts = !text.empty() && !IsSpace(text.front()) && endedInSpace_;
    return !wordStarts;
}

void TypingRun::Note(TypingKind kind, editor::TextPosition cursorAfter, std::string_view text,
                     Clock::time_point now) {
    kind_ = kind;
    cursor_ = cursorAfter;
    at_ = now;
    endedInSpace_ = !text.empty() && IsSpace(text.back());
}

}  // namespace quillet::app::tui
