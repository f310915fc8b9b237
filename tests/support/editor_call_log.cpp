/*
 * Stands between a caller and the editor model: with logging off a call goes straight through,
 * with logging on it is described, served and then appended with its result. The switch and the
 * log are process-wide and unlocked, so calls are expected from one thread at a time.
 */
#include "tests/support/editor_call_log.h"

#include "editor/hosting/editor_service.h"
#include "host/editor_records.h"

namespace quillet::testing {
namespace {

bool logging = false;
std::vector<EditorCall> calls;

// What the call names, read before it is served.
EditorCall Describe(int command, const void *param) {
    EditorCall call;
    call.command = command;
    if (param == nullptr) return call;
    switch (command) {
    case ECTL_GETSTRING: call.line = static_cast<const EditorGetString *>(param)->StringNumber; break;
    case ECTL_SETPOSITION: {
        const auto *position = static_cast<const EditorSetPosition *>(param);
        call.line = position->CurLine;
        call.position = position->CurPos;
        break;
    }
    // Copied into the log, so the entry outlives the caller's buffer.
    case ECTL_INSERTTEXT: call.text = static_cast<const char *>(param); break;
    default: break;
    }
    return call;
}

}  // namespace

int HOSTAPI LoggedEditorControl(int command, void *param) {
    if (!logging) return hosting::ServeEditorControl(command, param);
    EditorCall call = Describe(command, param);
    call.result = hosting::ServeEditorControl(command, param);
    calls.push_back(std::move(call));
    // `call` has been moved from, so the result comes from the stored entry.
    return calls.back().result;
}

void StartEditorCallLog() {
    calls.clear();
    logging = true;
}

void StopEditorCallLog() {
    logging = false;
    calls.clear();
}

// Refers to the live log: a later logged call, a start or a stop changes what it shows.
const std::vector<EditorCall> &EditorCallLog() { return calls; }

}  // namespace quillet::testing
