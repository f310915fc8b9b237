#include "editor/app/cli/options.h"

#include <string_view>

#include "editor/app/command_error.h"
#include "editor/hosting/marker_room.h"
#include "editor/text/screen_cells.h"

namespace quillet::app {
namespace {

constexpr int kKindCount = 4;

int ParseKind(std::string_view option, std::string_view text) {
    const int kind = ParseCount(option, text);
    if (kind > kKindCount) {
        throw CommandError(std::string(option) + ": there is no item " + std::string(text) +
                           " (the items are 1 to 4)");
    }
    return kind;
}

// N.begin=TEXT or N.end=TEXT; TEXT may be empty.
MarkerSetting ParseSetting(std::string_view text) {
    const size_t dot = text.find('.');
    const size_t equals = text.find('=');
    if (dot == std::string_view::npos || equals == std::string_view::npos || equals < dot) {
        throw CommandError("--set " + std::string(text) + ": want N.begin=TEXT or N.end=TEXT");
    }
    MarkerSetting setting;
    setting.kind = ParseKind("--set", text.substr(0, dot));
    const std::string_view field = text.substr(dot + 1, equals - dot - 1);
    if (field != "begin" && field != "end") {
        throw CommandError("--set " + std::string(text) + ": the field is begin or end, not '" +
                           std::string(field) + "'");
    }
    setting.end = field == "end";
    setting.text = text.substr(equals + 1);
    // The plug-in keeps so many bytes of a marker: a longer one would be cut,
    // perhaps inside a character.
    if (setting.text.size() > hosting::kMarkerBytes) {
        throw CommandError("--set " + std::string(text.substr(0, equals)) + ": the marker is " +
                           std::to_string(setting.text.size()) + " bytes long; at most " +
                           std::to_string(hosting::kMarkerBytes) + " fit");
    }
    return setting;
}

// A backup lies beside its file: '*' stands for the file's name, and the
// suffix may not lead into another folder.
std::string ParseBackupSuffix(std::string_view option, std::string_view suffix) {
    if (suffix.find('/') != std::string_view::npos) {
        throw CommandError(std::string(option) + ": the backup suffix '" + std::string(suffix) +
                           "' may not hold '/' (a backup is kept beside its file)");
    }
    return std::string(suffix);
}

bool ReadsStandardInput(const Options &options) {
    for (const std::string &file : options.files)
        if (file == "-") return true;
    return options.files.empty();
}

void CheckCombination(const Options &options) {
    const bool answered = !options.settings.empty();
    if (options.blockOption != BlockOption::None && !options.kind) {
        throw CommandError(std::string(options.BlockOptionName()) + " needs --kind");
    }
    if (options.inPlace && !options.kind) throw CommandError("-i needs --kind");
    if (options.separate && !options.kind) throw CommandError("-s needs --kind");
    if (options.inPlace && ReadsStandardInput(options)) {
        throw CommandError("-i cannot write back to standard input: name the FILEs to edit");
    }
    if (options.list && options.kind) throw CommandError("--list and --kind go separately");
    if (options.configure && !answered && (options.kind || options.list)) {
        throw CommandError("--configure without --set opens the dialog and does nothing else");
    }
    const bool opensEditor = !options.configure && !answered && !options.list && !options.kind;
    if (opensEditor && options.files.size() != 1) {
        throw CommandError(options.files.empty()
                               ? "missing FILE (see --help)"
                               : "the editor opens one FILE at a time (see --help)");
    }
    if (!options.kind && !opensEditor && !options.files.empty()) {
        throw CommandError("unexpected FILE '" + options.files.front() + "' (see --help)");
    }
}

}  // namespace

const char *Options::BlockOptionName() const {
    switch (blockOption) {
    case BlockOption::Lines: return "--lines";
    case BlockOption::Stream: return "--stream";
    case BlockOption::Column: return "--column";
    case BlockOption::None: break;
    }
    return "";
}

Options ParseOptions(const std::vector<std::string> &arguments) {
    Options options;
    bool optionsEnded = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-') {
            options.files.push_back(argument);
            continue;
        }
        // sed's -iSUFFIX: the suffix is attached.
        if (argument.starts_with("-i") && argument.size() > 2) {
            options.inPlace = true;
            options.backupSuffix = ParseBackupSuffix("-i", std::string_view(argument).substr(2));
            continue;
        }
        // --name=value or --name value
        std::string name = argument;
        std::optional<std::string> attached;
        if (const size_t equals = argument.find('=');
            argument.starts_with("--") && equals != std::string::npos) {
            name = argument.substr(0, equals);
            attached = argument.substr(equals + 1);
        }
        const auto value = [&]() -> std::string {
            if (attached) return *attached;
            if (i + 1 == arguments.size()) throw CommandError(name + " needs a value");
            return arguments[++i];
        };
        const auto noValue = [&] {
            if (attached) throw CommandError(name + " takes no value");
        };
        const auto block = [&](BlockOption kind) {
            if (options.blockOption != BlockOption::None) {
                throw CommandError("only one of --lines, --stream and --column");
            }
            options.blockOption = kind;
        };

        if (name == "--") {
            noValue();
            optionsEnded = true;
        } else if (name == "-h" || name == "--help") {
            noValue();
            options.help = true;
        } else if (name == "--version") {
            noValue();
            options.version = true;
        } else if (name == "-i" || name == "--in-place") {
            // --in-place=SUFFIX keeps a backup; the value is never the next word.
            options.inPlace = true;
            if (attached) options.backupSuffix = ParseBackupSuffix(name, *attached);
        } else if (name == "-s" || name == "--separate") {
            noValue();
            options.separate = true;
        } else if (name == "--list") {
            noValue();
            options.list = true;
        } else if (name == "--configure") {
            noValue();
            options.configure = true;
        } else if (name == "--kind") {
            options.kind = ParseKind(name, value());
        } else if (name == "--lines") {
            block(BlockOption::Lines);
            options.lines = ParseLineRange(name, value());
        } else if (name == "--stream") {
            block(BlockOption::Stream);
            options.places = ParsePlaceRange(name, value());
        } else if (name == "--column") {
            block(BlockOption::Column);
            options.places = ParseCorners(name, value());
        } else if (name == "--tab-size") {
            options.tabSize = ParseCount(name, value());
            if (*options.tabSize > text::kMaxTabSize) {
                throw CommandError("--tab-size: at most " + std::to_string(text::kMaxTabSize));
            }
        } else if (name == "--set") {
            options.settings.push_back(ParseSetting(value()));
        } else if (name == "--plugin") {
            options.plugin = value();
        } else {
            throw CommandError("unknown option '" + argument + "' (see --help)");
        }
    }
    if (!options.help && !options.version) CheckCombination(options);
    return options;
}

std::string UsageText() {
    return R"(Usage: quillet-edit [OPTION]... FILE
       quillet-edit --kind N [--lines A-B | --stream L:C-L:C | --column L:C-L:C]
                    [-i[SUFFIX] | -s] [FILE]...
       quillet-edit --list
       quillet-edit --configure [--set N.begin=TEXT] [--set N.end=TEXT]...
Edit FILE in the terminal with the Quillet plug-in at hand, or comment part
of the FILEs out from the command line and print the result.

  --kind N              comment with item N (1 to 4) of the plug-in's menu
  --lines A-B           whole lines A to B; also A alone, A-$ to the end, and
                          sed's A,B (line A alone when B is before it), A,$
                          and $ for the last line
  --stream L:C-L:C      a stream block between two places (C: characters)
  --column L:C-L:C      a column block between two corners (C: screen columns)
  --tab-size N          screen columns from one tab stop to the next (default 8)
  -i[SUFFIX], --in-place[=SUFFIX]
                        write each FILE back in place instead of printing it;
                          with SUFFIX, keep the original as FILE + SUFFIX
                          ('*' in SUFFIX stands for the file's name)
  -s, --separate        comment each FILE on its own (as -i does), printed
                          one after another
  --list                print the plug-in's menu items, numbered
  --configure           open the plug-in's configuration dialog
  --set N.begin=TEXT    answer the dialog without a terminal: kind N's begin
  --set N.end=TEXT        or end marker; fields not set keep their text
  --plugin PATH         the plug-in module to load (default: $QUILLET_PLUGIN,
                          else quillet.so beside quillet-edit, else
                          )" QUILLET_INSTALLED_PLUGIN_DIR R"(/quillet.so relative to it)
  -h, --help            show this help
  --version             show the version

Lines and columns count from 1; the end of a stream or column block is where
the cursor would stand, just after the last character taken. In --stream a
column counts characters (a UTF-8 sequence is one, so is any other byte); in
--column it counts screen columns: a tab reaches the next tab stop, an East
Asian wide character takes two, a combining mark none, and a column block
takes on each line the characters whose first column lies inside it. Without
a block option --kind takes every line. As in sed, several FILEs are one text
(lines counted on across them) unless -i or -s is given; FILE '-', or no FILE,
is standard input. A FILE that fails is reported and the others still go on.
Settings live in $QUILLET_REGISTRY, else $XDG_CONFIG_HOME/quillet/registry.reg,
else ~/.config/quillet/registry.reg.
Errors are reported in one line each on standard error with exit status 2.

Keys in the editor: F1 (or Alt+H) lists them all; arrows, Home/End,
PgUp/PgDn, Ctrl+Home/End move; Alt+F8 (or Ctrl+G) goes to a line;
Shift+arrows mark a stream block, Alt+Shift+arrows (or Ctrl+B, then arrows)
a column block; Ctrl+Ins, Shift+Del, Shift+Ins (or Ctrl+C, Ctrl+X, Ctrl+V)
copy, cut and paste; Ctrl+Y deletes the line; Ctrl+Z undo, Ctrl+Shift+Z (or
Ctrl+R) redo; F7 (or Ctrl+F) search, Shift+F7 (or F3) search again; F11 (or
Ctrl+P) the plug-in's commands, F9 its settings; F2 (or Ctrl+S) save,
Shift+F2 (or Ctrl+O) save as; Esc, F10 or Ctrl+Q quit. A FILE that does not
exist starts a new file.
)";
}

}  // namespace quillet::app
