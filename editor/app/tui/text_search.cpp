#include "editor/app/tui/text_search.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <functional>
#include <string_view>
#include <vector>

#include "editor/text/utf8_chars.h"

namespace quillet::app::tui {
namespace {

using editor::TextPosition;

char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Finds the needle in one line's bytes, first at or after `from` (forward)
// or last starting before `before` (reverse); npos when there is none.
class LineMatcher {
public:
    LineMatcher(const std::string &needle, bool caseSensitive)
        : needle_(needle),
          caseSensitive_(caseSensitive),
          folded_(caseSensitive ? std::string() : FoldAll(needle)),
          searcher_(folded_.begin(), folded_.end(), FoldedHash{}, FoldedEqual{}) {}

    size_t Forward(std::string_view text, size_t from) const {
        if (from > text.size()) return std::string_view::npos;
        if (caseSensitive_) return text.find(needle_, from);
        const auto [begin, end] =
            searcher_(text.begin() + static_cast<std::ptrdiff_t>(from), text.end());
        if (begin == text.end()) return std::string_view::npos;
        return static_cast<size_t>(begin - text.begin());
    }

    // The forward search again and again: most lines hold no match, and one
    // forward pass over them is quicker than any backward one.
    size_t Reverse(std::string_view text, size_t before) const {
        size_t last = std::string_view::npos;
        for (size_t at = Forward(text, 0); at != std::string_view::npos && at < before;
             at = Forward(text, at + 1)) {
            last = at;
        }
        return last;
    }

private:
    struct FoldedHash {
        size_t operator()(char c) const { return std::hash<char>{}(Folded(c)); }
    };
    struct FoldedEqual {
        bool operator()(char a, char b) const { return Folded(a) == Folded(b); }
    };
    static std::string FoldAll(std::string text) {
        for (char &c : text)
            c = Folded(c);
        return text;
    }

    const std::string &needle_;
    bool caseSensitive_;
    std::string folded_;
    std::boyer_moore_horspool_searcher<std::string::const_iterator, FoldedHash, FoldedEqual>
        searcher_;
};

// One character of a line folded to lower case, and where its bytes begin.
struct FoldedChar {
    wint_t folded;
    size_t byte;
};

// The line's characters folded; a byte that is no character's start stands
// for itself. The last entry marks the end. `chars` is filled anew, its
// room kept from line to line.
void FoldChars(std::string_view text, std::vector<FoldedChar> &chars) {
    chars.clear();
    chars.reserve(text.size() + 1);
    std::mbstate_t state{};
    for (size_t at = 0; at < text.size();) {
        wchar_t wide = 0;
        const size_t length = std::mbrtowc(&wide, text.data() + at, text.size() - at, &state);
        if (length == 0 || length > text.size() - at) {
            state = {};
            chars.push_back({0x100000u + static_cast<unsigned char>(text[at]), at});
            ++at;
            continue;
        }
        chars.push_back({std::towlower(static_cast<wint_t>(wide)), at});
        at += length;
    }
    chars.push_back({0, text.size()});
}

// A needle beyond ASCII without case: letters of any script match either
// case, character by character. Slower than LineMatcher, so used only then.
class WideMatcher {
public:
    explicit WideMatcher(const std::string &needle) {
        FoldChars(needle, needle_);
        needle_.pop_back();
    }

    // Start and length in bytes of the first match starting at or after
    // `from` (forward) or the last one starting before `before` (reverse).
    std::optional<std::pair<size_t, size_t>> Find(std::string_view text, size_t from,
                                                  size_t before, bool reverse) const {
        FoldChars(text, chars_);
        const std::vector<FoldedChar> &chars = chars_;
        std::optional<std::pair<size_t, size_t>> found;
        const size_t count = chars.size() - 1;
        for (size_t i = 0; i + needle_.size() <= count; ++i) {
            if (!reverse && chars[i].byte < from) continue;
            if (reverse && chars[i].byte >= before) break;
            bool same = true;
            for (size_t k = 0; k < needle_.size() && same; ++k)
                same = chars[i + k].folded == needle_[k].folded;
            if (!same) continue;
            found = {chars[i].byte, chars[i + needle_.size()].byte - chars[i].byte};
            if (!reverse) break;
        }
        return found;
    }

private:
    std::vector<FoldedChar> needle_;
    mutable std::vector<FoldedChar> chars_;  // the line searched
};

using LineFind =
    std::function<std::optional<std::pair<size_t, size_t>>(std::string_view text, bool first)>;

// Every line once and the starting one twice: first its part from (or
// before) `from`, at last, after going round, the rest of it (a match found
// then can only lie in that rest). `find` gives a match's start and length
// in a line; `first` says it is the starting line's first visit.
std::optional<SearchMatch> Walk(const editor::EditorModel &model, TextPosition from, bool reverse,
                                const LineFind &find) {
    const int lines = model.LineCount();
    from.line = std::clamp(from.line, 0, lines - 1);
    for (int step = 0; step <= lines; ++step) {
        const int ahead = reverse ? from.line - step : from.line + step;
        const bool wrapped = ahead < 0 || ahead >= lines;
        const int line = (ahead % lines + lines) % lines;
        if (const auto at = find(model.LineText(line), step == 0))
            return SearchMatch{{line, static_cast<int>(at->first)}, static_cast<int>(at->second),
                               wrapped};
    }
    return std::nullopt;
}

}  // namespace

std::optional<SearchMatch> FindText(const editor::EditorModel &model, const std::string &needle,
                                    TextPosition from, const SearchOptions &options) {
    if (needle.empty()) return std::nullopt;
    const size_t pos = static_cast<size_t>(std::max(0, from.pos));
    if (!options.caseSensitive && !text::IsAscii(needle)) {
        const WideMatcher matcher(needle);
        return Walk(model, from, options.reverse, [&](std::string_view text, bool first) {
            return matcher.Find(text, first ? pos : 0, first ? pos : text.size() + 1,
                                options.reverse);
        });
    }
    const LineMatcher matcher(needle, options.caseSensitive);
    return Walk(model, from, options.reverse,
                [&](std::string_view text, bool first) -> std::optional<std::pair<size_t, size_t>> {
                    const size_t at = options.reverse
                                          ? matcher.Reverse(text, first ? pos : text.size() + 1)
                                          : matcher.Forward(text, first ? pos : 0);
                    if (at == std::string_view::npos) return std::nullopt;
                    return std::pair{at, needle.size()};
                });
}

}  // namespace quillet::app::tui
