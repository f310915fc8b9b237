/*
 * Carries text between the model and a Clip, whose column flag decides how its rows go back in.
 * CopyBlock fills a clip from the marked block and StreamClipOf from outside text; PasteClip takes
 * either. It asks Pastable before the first change, then works in one undo group, inserting the
 * rows as a rectangle or splitting lines between them.
 */
#include "editor/app/tui/clipboard.h"

#include <algorithm>

#include "editor/text/screen_cells.h"

namespace quillet::app::tui {
namespace {

using editor::TextPosition;

// Both ends are pulled inside the text first: bytes 2 to 9 of "abcd" give "cd", and a range wholly
// past the end gives an empty string.
std::string Part(std::string_view text, int from, int to) {
    from = std::min(from, static_cast<int>(text.size()));
    to = std::min(to, static_cast<int>(text.size()));
    return from < to
               ? std::string(text.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)))
               : std::string();
}

}  // namespace

Clip CopyBlock(const editor::EditorModel &model) {
    const editor::Block block = model.CurrentBlock();
    Clip clip;
    if (block.kind == editor::BlockKind::None) return clip;
    clip.column = block.kind == editor::BlockKind::Column;
    if (clip.column) {
        // Each line's characters in the rectangle, padded with spaces to its
        // width in screen cells.
        const int width = block.endColumn - block.startColumn;
        for (int line = block.startLine; line <= block.endLine; ++line) {
            const editor::LineSelection span = model.SelectionOn(line);
            std::string row = Part(model.LineText(line), span.start, span.end);
            const int cells = text::LineCells(row, model.TabSize());
            // For a width of 6, a row of 4 cells gets two spaces, so that what stands right of a
            // pasted rectangle is pushed along evenly.
            if (cells < width) row.append(static_cast<size_t>(width - cells), ' ');
            clip.rows.push_back(std::move(row));
        }
        return clip;
    }
    for (int line = block.startLine; line <= block.endLine && line < model.LineCount(); ++line) {
        const std::string_view text = model.LineText(line);
        const int from = line == block.startLine ? block.startColumn : 0;
        // A block ending at column 0 gives an empty last row, which keeps the line break before it
        // in the clip.
        const int to = line == block.endLine ? block.endColumn : static_cast<int>(text.size());
        clip.rows.push_back(Part(text, from, to));
    }
    return clip;
}

Clip StreamClipOf(std::string_view text) {
    Clip clip;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find_first_of("\r\n", start);
        // On the last row end is npos; the difference is still no less than what remains, and
        // substr stops at the text's end.
        clip.rows.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return clip;
        // CR LF is stepped over as one break, or it would add an empty row.
        start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    }
}

bool Pastable(const Clip &clip) {
    return std::none_of(clip.rows.begin(), clip.rows.end(), [](const std::string &row) {
        return row.find_first_of("\r\n") != std::string::npos;
    });
}

bool PasteClip(editor::EditorModel &model, const Clip &clip) {
    if (!Pastable(clip)) return false;
    if (clip.empty()) return true;
    editor::ScopedUndoGroup group(model);
    const TextPosition at = model.Cursor();
    if (clip.column) {
        // Every row goes in at the cursor's screen column, whatever the tabs
        // and wide characters of its line.
        const int cell = text::CellOfByte(model.LineText(at.line), at.pos, model.TabSize());
        for (size_t i = 0; i < clip.rows.size(); ++i) {
            const int line = at.line + static_cast<int>(i);
            // Each earlier row has already added its own line if needed, so at most one is missing
            // here; splitting the last line at its end supplies it.
            if (line == model.LineCount()) {
                const int last = line - 1;
                if (!model.SplitLine({last, static_cast<int>(model.LineText(last).size())}))
                    return false;
            }
            const int pos = text::ByteFromCell(model.LineText(line), cell, model.TabSize());
            if (!model.InsertText({line, pos}, clip.rows[i])) return false;
        }
        model.SetCursor(at);
        return true;
    }
    TextPosition end = at;
    for (size_t i = 0; i < clip.rows.size(); ++i) {
        if (i > 0) {
            // With an empty first row and a cursor past the line's end, end.pos can lie beyond the
            // text; the split is then made at its end.
            end.pos = std::min(end.pos, static_cast<int>(model.LineText(end.line).size()));
            if (!model.SplitLine(end)) return false;
            // What followed the cursor is now on this line, and the next row goes before it: rows
            // "a" and "b" pasted between x and y give "xa" and "by".
            end = {end.line + 1, 0};
        }
        if (!model.InsertText(end, clip.rows[i])) return false;
        end.pos += static_cast<int>(clip.rows[i].size());
    }
    model.SetCursor(end);
    return true;
}

}  // namespace quillet::app::tui
