// Loading, saving, queries, cursor and block of the editor model.
#include "editor/model/editor_model.h"

#include "editor/model/line_splitter.h"
#include "editor/model/text_file.h"
#include "editor/model/text_serializer.h"

namespace quillet::editor {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

EditorModel::EditorModel()
    : source_(ByteBuffer::CopyOf("")),
      lines_{LineRecord{source_.data(), 0, LineEnding::None, true}} {}

bool EditorModel::LoadBytes(std::string_view bytes) { return Adopt(ByteBuffer::CopyOf(bytes)); }

bool EditorModel::LoadBuffer(std::vector<char> bytes) {
    return Adopt(ByteBuffer::Adopt(std::move(bytes)));
}

bool EditorModel::LoadBuffer(ByteBuffer bytes) { return Adopt(std::move(bytes)); }

bool EditorModel::LoadStream(std::FILE *file) {
    ByteBuffer bytes;
    return ReadWholeStream(file, bytes) && Adopt(std::move(bytes));
}

bool EditorModel::LoadFile(const std::filesystem::path &path) {
    ByteBuffer bytes;
    return ReadWholeFile(path, bytes) && Adopt(std::move(bytes));
}

bool EditorModel::Adopt(ByteBuffer bytes) {
    std::vector<LineRecord> lines;
    LineEnding dominant = LineEnding::Lf;
    const bool mark = std::string_view(bytes.data(), bytes.size()).starts_with(kByteOrderMark);
    const size_t skipped = mark ? kByteOrderMark.size() : 0;
    if (!SplitIntoLines(bytes.data() + skipped, bytes.size() - skipped, lines, dominant)) {
        return false;
    }

    source_ = std::move(bytes);
    byteOrderMark_ = mark;
    lines_ = std::move(lines);
    arena_.Clear();
    dominantEnding_ = dominant;
    cursor_ = {};
    knownKind_ = {};
    block_.Clear();
    journal_.Reset();
    return true;
}

std::string EditorModel::ToString() const {
    std::string text(byteOrderMark_ ? kByteOrderMark : std::string_view{});
    AppendText(lines_, {source_.data(), source_.size()}, text);
    return text;
}

bool EditorModel::WriteStream(std::FILE *file) const {
    return WriteText(lines_, {source_.data(), source_.size()},
                     byteOrderMark_ ? kByteOrderMark : std::string_view{}, file);
}

bool EditorModel::WriteFile(const std::filesystem::path &path) {
    if (!ReplaceFile(path, [this](std::FILE *file) { return WriteStream(file); })) return false;
    MarkSaved();
    return true;
}

int EditorModel::UserLineCount() const {
    const int count = LineCount();
    return lines_.back().length == 0 ? count - 1 : count;
}

std::string_view EditorModel::LineText(int line) const {
    if (line < 0 || line >= LineCount()) return {};
    const LineRecord &record = lines_[static_cast<size_t>(line)];
    return {record.data, static_cast<size_t>(record.length)};
}

LineEnding EditorModel::LineEndingOf(int line) const {
    if (line < 0 || line >= LineCount()) return LineEnding::None;
    return lines_[static_cast<size_t>(line)].ending;
}

bool EditorModel::SetTabSize(int cells) {
    if (cells < 1 || cells > text::kMaxTabSize) return false;
    tabSize_ = cells;
    return true;
}

text::LineKind EditorModel::KindOf(int line) const {
    const LineRecord &record = lines_[static_cast<size_t>(line)];
    if (knownKind_.line != line || knownKind_.data != record.data ||
        knownKind_.length != record.length) {
        knownKind_ = {line, record.data, record.length,
                      text::ClassifyLine({record.data, static_cast<size_t>(record.length)})};
    }
    return knownKind_.kind;
}

LineSelection EditorModel::ColumnSelectionOn(int line) const {
    const Block &block = block_.block();
    if (line < block.startLine || line > block.endLine) return {};
    if (const auto pinned = block_.PinnedOn(line)) return *pinned;
    if (KindOf(line) == text::LineKind::PlainAscii) return {block.startColumn, block.endColumn};
    const auto [start, end] =
        text::BytesFromCells(LineText(line), block.startColumn, block.endColumn, tabSize_);
    return {start, end};
}

bool EditorModel::SetBlock(const Block &block) {
    const int count = LineCount();
    const bool columnsValid = block.startColumn >= 0 && block.endColumn >= 0;
    bool valid = false;
    switch (block.kind) {
    case BlockKind::None: valid = true; break;
    case BlockKind::Stream: {
        const TextPosition start{block.startLine, block.startColumn};
        const TextPosition end{block.endLine, block.endColumn};
        const bool endValid = block.endLine < count || (block.endLine == count && block.endColumn == 0);
        valid = columnsValid && block.startLine >= 0 && block.startLine < count && endValid && start <= end;
        break;
    }
    case BlockKind::Column:
        valid = columnsValid && block.startLine >= 0 && block.startLine <= block.endLine &&
                block.endLine < count && block.startColumn <= block.endColumn;
        break;
    }
    if (!valid) return false;
    if (block.kind == BlockKind::None) {
        block_.Clear();
    } else {
        block_.Set(block);
    }
    return true;
}

}  // namespace quillet::editor
