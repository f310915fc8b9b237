#pragma once
// The command line of quillet-edit.
#include <optional>
#include <string>
#include <vector>

#include "editor/app/cli/line_address.h"
#include "editor/app/cli/text_ranges.h"

namespace quillet::app {

// --kind auto: by the file's name.
inline constexpr const char *kAutoKind = "auto";

enum class BlockOption { None, Lines, Stream, Column };

// One --set N.begin=TEXT or N.end=TEXT.
struct MarkerSetting {
    int kind = 1;  // from 1
    bool end = false;
    std::string text;
};

struct Options {
    bool help = false;
    bool version = false;
    // --kind: an item of the plug-in's menu from 1, or 0 with `kindName`
    // (a begin marker as the menu shows it, or kAutoKind), which is looked
    // up on the menu (see kind_names.h).
    std::optional<int> kind;
    std::string kindName;
    BlockOption blockOption = BlockOption::None;
    std::vector<LineRange> lines;  // --lines, each given: a line in any is selected
    PlaceRange places;
    bool inPlace = false;
    std::string backupSuffix;  // -iSUFFIX: the original is kept as FILE + SUFFIX
    bool separate = false;     // -s: each FILE on its own (as -i does)
    bool list = false;
    bool configure = false;
    std::vector<MarkerSetting> settings;
    std::optional<int> tabSize;  // 1 to text::kMaxTabSize
    std::optional<std::string> plugin;
    // "-" (or none) is standard input. Without -i or -s the files form one
    // text, as sed reads them.
    std::vector<std::string> files;

    // The option that named the block, for messages.
    const char *BlockOptionName() const;
};

// Throws CommandError for anything it cannot make sense of, or options that
// do not go together.
Options ParseOptions(const std::vector<std::string> &arguments);

std::string UsageText();

}  // namespace quillet::app
