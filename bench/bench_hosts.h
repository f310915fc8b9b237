#pragma once
// The hosts the benchmarks bind the plug-in to: the editor model, as
// quillet-edit serves it, or a text answered by arithmetic alone, which
// leaves the walk's own cost. Both count the EditorControl calls made.
#include <cstdint>

#include "editor/model/editor_model.h"
#include "host/plugin_records.h"

namespace quillet::bench {

// EditorControl calls served since the last reset.
extern int64_t EditorCalls;

// What the host's Menu and Dialog return (the dialog leaves its items as
// they came, so "Ok" saves the markers it was shown).
extern int MenuAnswer;
extern int DialogAnswer;

// SetStartupInfo with a full record whose EditorControl is `control`.
void BindPlugin(EditorControlService control);

// ModelControl serves this model (not owned).
void ServeModel(editor::EditorModel *model);
int HOSTAPI ModelControl(int command, void *param);

// Lines all `lineLength` long, a block on them. Stream: from (startLine,
// startColumn) to (endLine, endColumn), end exclusive. Column: lines
// startLine..endLine, columns [startColumn, endColumn).
struct ArithmeticText {
    int totalLines;
    int lineLength;
    bool column;
    int startLine, startColumn, endLine, endColumn;
};

// ArithmeticControl answers for this text; insertions are counted, not kept,
// except that a line reads back longer after text went into it.
void ServeArithmeticText(const ArithmeticText &text);
int HOSTAPI ArithmeticControl(int command, void *param);

}  // namespace quillet::bench
