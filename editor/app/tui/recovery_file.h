#pragma once
// Unsaved text kept when the editor is ended by a signal: written beside
// the file as NAME.save, or NAME.save.1, NAME.save.2, ... when that exists.
// An existing file is never written over.
#include <sys/types.h>

#include <optional>
#include <string>

#include "editor/model/editor_model.h"

namespace quillet::app::tui {

// The recovery file's name after `path`'s: "NAME.save" for 0, "NAME.save.N" after.
std::string RecoveryName(const std::string &path, int number);

// Writes the model's text to the first free recovery name, with `mode`.
// Gives the name written, or none with `error` telling why.
std::optional<std::string> WriteRecoveryFile(const std::string &path, mode_t mode,
                                             const editor::EditorModel &model,
                                             std::string &error) noexcept;

// The first recovery file left for `path`, and how many there are.
struct LeftRecovery {
    std::string name;
    int count = 0;
};
std::optional<LeftRecovery> FindRecoveryFiles(const std::string &path);

}  // namespace quillet::app::tui
