#pragma once
// An edited line is its base text (a loaded line, or characters kept in the
// model's arena) with a short list of edits applied in order. Lines edited
// alike (a marker at the same column on every line of a block) share one
// list. The line's text is put together only when something asks for it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace quillet::editor {

struct LineOp {
    enum class Kind : uint8_t {
        Insert,  // `count` characters of `text` go in at `column`; a shorter
                 // line is first padded with spaces up to it
        Delete,  // `count` characters from `column` go
    };
    Kind kind = Kind::Insert;
    int32_t column = 0;
    int32_t count = 0;
    const char *text = nullptr;  // Insert: kept where it is while the model lives

    friend bool operator==(const LineOp &a, const LineOp &b) {
        return a.kind == b.kind && a.column == b.column && a.count == b.count &&
               (a.text == b.text ||
                (a.text != nullptr && b.text != nullptr &&
                 std::memcmp(a.text, b.text, static_cast<size_t>(a.count)) == 0));
    }
};

// Past this many edits a line's text is put together once and kept.
constexpr size_t kMaxLineOps = 32;

// The length of a line of `baseLength` characters after the edits.
int64_t LengthAfter(int64_t baseLength, std::span<const LineOp> ops);

// A line as consecutive pieces: characters kept elsewhere, or spaces.
struct LinePiece {
    const char *data;  // null: `length` spaces
    size_t length;
};

class LinePieces {
public:
    LinePieces(std::string_view base, std::span<const LineOp> ops);

    std::span<const LinePiece> pieces() const { return {pieces_.data(), count_}; }
    size_t length() const { return length_; }
    // Puts the line together into `out`, replacing what it held.
    void AssembleInto(std::string &out) const;

private:
    // Index of the piece that starts at `column` (at most length()), after
    // splitting the one it falls inside.
    size_t SplitAt(size_t column);
    void InsertPiece(size_t at, LinePiece piece);

    // Each edit adds at most two pieces; a line kept past kMaxLineOps edits
    // is put together with one more.
    std::array<LinePiece, 3 + 2 * kMaxLineOps> pieces_;
    size_t count_ = 0;
    size_t length_ = 0;
};

}  // namespace quillet::editor
