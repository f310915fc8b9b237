// The streaming editor against the editor model: the same plug-in walk over
// the same text and block must write the same bytes. Texts are built from
// pieces that matter to both (CRLF, a lone CR, a byte order mark, UTF-8 of
// two and three bytes, wide characters, tabs, NUL, invalid bytes, no final
// line break); blocks are stream or column blocks anywhere the model takes
// them; markers are ASCII or not, one or a pair.
//
// Input: a byte for the kind (bit 0 paired, bits 1-2 the markers), one for
// the block kind (bit 0 column), four numbers for the block (start line and
// column, end line and column), one for the tab size, one for the size of
// each read the stream gets, then the text: one piece a byte.
#include <cstdint>
#include <cstring>
#include <string>

#include "commenting/block_walk.h"
#include "editor/hosting/plugin_call_scope.h"
#include "editor/model/editor_model.h"
#include "editor/streaming/stream_editor.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_host.h"
#include "tests/streaming/text_source.h"

namespace {

using quillet::editor::Block;
using quillet::editor::BlockKind;
using quillet::editor::EditorModel;

struct Input {
    const uint8_t *data;
    size_t size;
    size_t used = 0;
    bool AtEnd() const { return used >= size; }
    uint8_t Byte() { return AtEnd() ? 0 : data[used++]; }
};

const char *const kPieces[] = {
    "a",  "b",  " ",    "\t", "\n",     "\r\n",         "\r",           "\xC3\xA9",
    "\0", "\xFF", "\xE6\x97\xA5", "\xEF\xBB\xBF", "xyz",  "\xCC\x81", "\xE2\x80", "  \t",
};
constexpr size_t kPieceCount = sizeof kPieces / sizeof *kPieces;

std::string TextOf(Input &input) {
    std::string text;
    while (!input.AtEnd()) {
        const uint8_t byte = input.Byte();
        const char *piece = kPieces[byte % kPieceCount];
        // The NUL piece is one byte.
        text.append(piece, *piece == '\0' ? 1 : std::strlen(piece));
    }
    return text;
}

CommentKind KindOf(uint8_t byte) {
    static const char *const kBegins[] = {"//", "/*", "\xC2\xAB", "<!--"};
    static const char *const kEnds[] = {"", "*/", "\xC2\xBB", "-->"};
    CommentKind kind{};
    const int markers = (byte >> 1) & 3;
    std::strcpy(kind.BeginMarker, kBegins[markers]);
    std::strcpy(kind.EndMarker, kEnds[markers]);
    kind.Style = (byte & 1) != 0 ? CommentStyle::Paired : CommentStyle::Line;
    return kind;
}

std::string WalkModel(EditorModel &model, const CommentKind &kind) {
    quillet::hosting::PluginCallScope call(model);
    CommentSelectedBlock(&kind);
    return model.ToString();
}

std::string WalkStream(const std::string &text, const Block &block, int lines, int tabSize,
                       size_t step, const CommentKind &kind) {
    quillet::testing::TextSource source(text, step);
    quillet::streaming::LineReader reader(source);
    quillet::testing::MemoryOutput out;
    FUZZ_REQUIRE(out.file() != nullptr);
    {
        quillet::streaming::StreamEditor editor(reader, out.file(), lines, tabSize);
        editor.SetBlock(block);
        quillet::hosting::PluginCallScope call(editor);
        CommentSelectedBlock(&kind);
        editor.RaiseFailure();
        FUZZ_REQUIRE(editor.Finish());
    }
    return out.Written();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool bound = [] {
        quillet::fuzz::BindPlugin("Software\\Host\\Plugins", nullptr, nullptr,
                                  &quillet::hosting::ServeEditorControl);
        return true;
    }();
    (void)bound;
    Input input{data, size};
    const CommentKind kind = KindOf(input.Byte());
    const bool column = (input.Byte() & 1) != 0;
    Block block{column ? BlockKind::Column : BlockKind::Stream, input.Byte() % 16,
                input.Byte() % 24, 0, 0};
    block.endLine = block.startLine + input.Byte() % 16;
    block.endColumn = input.Byte() % 24;
    if (column && block.endColumn < block.startColumn) std::swap(block.startColumn, block.endColumn);
    const int tabSize = 1 + input.Byte() % 8;
    const size_t step = 1 + input.Byte() % 64;
    const std::string text = TextOf(input);

    EditorModel model;
    if (!model.LoadBytes(text) || !model.SetTabSize(tabSize) || !model.SetBlock(block)) return 0;
    model.SetUndoEnabled(false);
    const int lines = model.LineCount();
    const std::string expected = WalkModel(model, kind);
    const std::string streamed = WalkStream(text, block, lines, tabSize, step, kind);
    if (streamed != expected) {
        std::fprintf(stderr, "model:    %zu bytes\nstreamed: %zu bytes\n", expected.size(),
                     streamed.size());
        FUZZ_REQUIRE(streamed == expected);
    }
    return 0;
}
