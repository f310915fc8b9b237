#pragma once
// Small helpers for the editor model tests: load a text, read lines back
// through the host command as the plug-in does.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "editor/hosting/editor_service.h"
#include "editor/model/editor_model.h"
#include "host/editor_records.h"

namespace quillet::editor::testing {

// A readable case description as a test name.
inline std::string CaseName(std::string name) {
    for (char &ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
}

inline EditorModel LoadedModel(std::string_view text) {
    EditorModel model;
    EXPECT_TRUE(model.LoadBytes(text));
    return model;
}

inline EditorGetString GetString(EditorModel &model, int line) {
    EditorGetString string{};
    string.StringNumber = line;
    EXPECT_EQ(hosting::ServeEditorCommand(model, ECTL_GETSTRING, &string), 1) << "line " << line;
    return string;
}

// SelStart/SelEnd of every line, as ECTL_GETSTRING reports them.
inline std::vector<LineSelection> ReportedSelections(EditorModel &model) {
    std::vector<LineSelection> selections;
    for (int line = 0; line < model.LineCount(); ++line) {
        const EditorGetString string = GetString(model, line);
        selections.push_back({string.SelStart, string.SelEnd});
    }
    return selections;
}

inline int SetPosition(EditorModel &model, int line, int pos) {
    EditorSetPosition position{};
    position.CurLine = line;
    position.CurPos = pos;
    return hosting::ServeEditorCommand(model, ECTL_SETPOSITION, &position);
}

inline int InsertText(EditorModel &model, const char *text) {
    return hosting::ServeEditorCommand(model, ECTL_INSERTTEXT, const_cast<char *>(text));
}

}  // namespace quillet::editor::testing

namespace quillet::editor {

inline std::ostream &operator<<(std::ostream &out, const LineSelection &selection) {
    return out << '{' << selection.start << ", " << selection.end << '}';
}

inline std::ostream &operator<<(std::ostream &out, const TextPosition &position) {
    return out << '(' << position.line << ", " << position.pos << ')';
}

}  // namespace quillet::editor
