#pragma once
// EditorControl served by the bound editor model (as quillet-edit serves
// it), with every call logged while a test asks for it: which command, the
// line and position it named, the text it inserted and its result.
#include <string>
#include <vector>

#include "host/calling_convention.h"

namespace quillet::testing {

struct EditorCall {
    int command = 0;
    int line = -1;      // StringNumber or CurLine
    int position = -1;  // CurPos
    std::string text;   // inserted text for ECTL_INSERTTEXT
    int result = 0;     // what the command returned
    friend bool operator==(const EditorCall &, const EditorCall &) = default;
};

// Of type EditorControlService.
int HOSTAPI LoggedEditorControl(int command, void *param);

// Logging starts empty and off; StopEditorCallLog also forgets the calls.
void StartEditorCallLog();
void StopEditorCallLog();
const std::vector<EditorCall> &EditorCallLog();

}  // namespace quillet::testing
