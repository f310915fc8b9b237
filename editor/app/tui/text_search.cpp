#include "editor/app/tui/text_search.h"

#include <algorithm>
#include <functional>
#include <string_view>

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

}  // namespace

std::optional<SearchMatch> FindText(const editor::EditorModel &model, const std::string &needle,
                                    TextPosition from, const SearchOptions &options) {
    if (needle.empty()) return std::nullopt;
    const LineMatcher matcher(needle, options.caseSensitive);
    const int lines = model.LineCount();
    const int length = static_cast<int>(needle.size());
    from.line = std::clamp(from.line, 0, lines - 1);
    // Every line once and the starting one twice: first its part from (or
    // before) `from`, at last, after going round, the rest of it (a match
    // found then can only lie in that rest).
    for (int step = 0; step <= lines; ++step) {
        const int ahead = options.reverse ? from.line - step : from.line + step;
        const bool wrapped = ahead < 0 || ahead >= lines;
        const int line = (ahead % lines + lines) % lines;
        const std::string_view text = model.LineText(line);
        const size_t pos = static_cast<size_t>(from.pos);
        const size_t at = options.reverse ? matcher.Reverse(text, step == 0 ? pos : text.size() + 1)
                                          : matcher.Forward(text, step == 0 ? pos : 0);
        if (at != std::string_view::npos)
            return SearchMatch{{line, static_cast<int>(at)}, length, wrapped};
    }
    return std::nullopt;
}

}  // namespace quillet::app::tui
