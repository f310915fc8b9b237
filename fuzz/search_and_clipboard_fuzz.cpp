// The editor's search and clipboard over any text.
//
// Search: the match found must be the one a plain scan of every line at
// every offset finds: forward, the first at or after the place (else the
// first of all, wrapped); backward, the last before it (else the last of
// all, wrapped). Clipboard: a stream block copied, deleted and pasted back
// where it began gives the lines as they were (a pasted line break takes the
// text's usual ending, so only the endings may differ); a block holding a
// lone carriage return is refused whole.
//
// Input: a flags byte (bit 0: case sensitive, bit 1: backward), four bytes
// of place (line, position) and four of block (start line and position, end
// line and position, each taken modulo what fits), a needle length byte,
// the needle, then the text.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/app/tui/block_deletion.h"
#include "editor/app/tui/clipboard.h"
#include "editor/app/tui/text_search.h"
#include "fuzz/fuzz_check.h"

namespace {

using quillet::editor::Block;
using quillet::editor::BlockKind;
using quillet::editor::EditorModel;
using quillet::editor::TextPosition;
namespace tui = quillet::app::tui;

char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool MatchesAt(std::string_view text, size_t at, std::string_view needle, bool caseSensitive) {
    if (at + needle.size() > text.size()) return false;
    for (size_t i = 0; i < needle.size(); ++i) {
        const char a = text[at + i], b = needle[i];
        if (caseSensitive ? a != b : Folded(a) != Folded(b)) return false;
    }
    return true;
}

std::optional<tui::SearchMatch> PlainSearch(const EditorModel &model, std::string_view needle,
                                            TextPosition from, const tui::SearchOptions &options) {
    if (needle.empty()) return std::nullopt;
    std::vector<TextPosition> matches;
    for (int line = 0; line < model.LineCount(); ++line) {
        const std::string_view text = model.LineText(line);
        for (size_t at = 0; at < text.size(); ++at)
            if (MatchesAt(text, at, needle, options.caseSensitive))
                matches.push_back({line, static_cast<int>(at)});
    }
    if (matches.empty()) return std::nullopt;
    const int length = static_cast<int>(needle.size());
    if (!options.reverse) {
        for (const TextPosition &m : matches)
            if (m >= from) return tui::SearchMatch{m, length, false};
        return tui::SearchMatch{matches.front(), length, true};
    }
    for (auto m = matches.rbegin(); m != matches.rend(); ++m)
        if (*m < from) return tui::SearchMatch{*m, length, false};
    return tui::SearchMatch{matches.back(), length, true};
}

void CheckSearch(const EditorModel &model, std::string_view needle, TextPosition from,
                 const tui::SearchOptions &options) {
    const std::optional<tui::SearchMatch> found =
        tui::FindText(model, std::string(needle), from, options);
    const std::optional<tui::SearchMatch> expected = PlainSearch(model, needle, from, options);
    FUZZ_REQUIRE(found.has_value() == expected.has_value());
    if (!found) return;
    FUZZ_REQUIRE(found->at == expected->at);
    FUZZ_REQUIRE(found->length == expected->length);
    FUZZ_REQUIRE(found->wrapped == expected->wrapped);
}

int Within(uint8_t value, int count) { return count <= 0 ? 0 : value % count; }

std::vector<std::string> Lines(const EditorModel &model) {
    std::vector<std::string> lines;
    for (int line = 0; line < model.LineCount(); ++line)
        lines.emplace_back(model.LineText(line));
    return lines;
}

void CheckCopyDeletePaste(EditorModel &model, const uint8_t *place) {
    const std::vector<std::string> before = Lines(model);
    const int lines = model.LineCount();
    TextPosition start{Within(place[0], lines), 0};
    start.pos = Within(place[1], static_cast<int>(model.LineText(start.line).size()) + 1);
    TextPosition end{Within(place[2], lines + 1), 0};
    if (end.line < lines)
        end.pos = Within(place[3], static_cast<int>(model.LineText(end.line).size()) + 1);
    if (end < start) std::swap(start, end);
    if (!model.SetBlock({BlockKind::Stream, start.line, start.pos, end.line, end.pos})) return;
    const tui::Clip clip = tui::CopyBlock(model);
    if (!tui::Pastable(clip)) {
        // Refused whole: nothing changes.
        FUZZ_REQUIRE(!tui::PasteClip(model, clip));
        FUZZ_REQUIRE(Lines(model) == before);
        return;
    }
    FUZZ_REQUIRE(tui::DeleteBlock(model));
    FUZZ_REQUIRE(model.Cursor() == start);
    FUZZ_REQUIRE(tui::PasteClip(model, clip));
    FUZZ_REQUIRE(Lines(model) == before);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 10) return 0;
    tui::SearchOptions options;
    options.caseSensitive = (data[0] & 1) != 0;
    options.reverse = (data[0] & 2) != 0;
    const uint8_t *place = data + 1;
    const uint8_t *block = data + 5;
    const size_t needleSize = std::min<size_t>(data[9] % 8, size - 10);
    const std::string_view needle(reinterpret_cast<const char *>(data + 10), needleSize);
    const std::string_view text(reinterpret_cast<const char *>(data + 10 + needleSize),
                                size - 10 - needleSize);

    EditorModel model;
    if (!model.LoadBytes(text)) return 0;
    const int line = Within(place[0], model.LineCount());
    // Positions may lie past a line's end, as the cursor's can.
    const TextPosition from{line,
                            Within(place[1], static_cast<int>(model.LineText(line).size()) + 3)};
    CheckSearch(model, needle, from, options);
    CheckCopyDeletePaste(model, block);
    return 0;
}
