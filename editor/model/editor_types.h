#pragma once
// Plain value types shared by the parts of the editor model.
#include <compare>
#include <cstdint>
#include <string_view>

namespace quillet::editor {

// A UTF-8 byte order mark: kept as a text's first bytes, not part of line 1.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

enum class LineEnding : uint8_t { None, Lf, CrLf };

// The bytes of an ending, as a static NUL-terminated text.
constexpr const char *EndingText(LineEnding ending) {
    switch (ending) {
    case LineEnding::Lf: return "\n";
    case LineEnding::CrLf: return "\r\n";
    case LineEnding::None: break;
    }
    return "";
}

constexpr std::string_view EndingBytes(LineEnding ending) { return EndingText(ending); }

enum class BlockKind : uint8_t { None, Stream, Column };

// A place in the text, line and byte offset counted from 0. The offset may
// lie past the end of its line (one byte a padding space), as the host's
// cursor can. The plug-in sees characters (editor/hosting/editor_service.cpp
// converts).
struct TextPosition {
    int line = 0;
    int pos = 0;
    friend auto operator<=>(const TextPosition &, const TextPosition &) = default;
};

// A marked block, lines and columns counted from 0.
// Stream: from (startLine, startColumn) to (endLine, endColumn), end exclusive,
// columns as byte offsets; the end may be (line count, 0) when the block runs
// on past the last line.
// Column: lines startLine..endLine inclusive, screen cells [startColumn,
// endColumn), at least one wide: a rectangle on screen, whatever the tabs
// and wide characters; each line's span is text::ColumnSpanOn's.
struct Block {
    BlockKind kind = BlockKind::None;
    int startLine = 0;
    int startColumn = 0;
    int endLine = 0;
    int endColumn = 0;
    friend bool operator==(const Block &, const Block &) = default;
};

// The block on one line (SelStart, SelEnd), as byte offsets: -1/-1 outside
// the block, end -1 when the block runs on past the line's end.
struct LineSelection {
    int start = -1;
    int end = -1;
    friend bool operator==(const LineSelection &, const LineSelection &) = default;
};

}  // namespace quillet::editor
