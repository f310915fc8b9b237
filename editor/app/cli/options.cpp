/*
 * Reads the argument words into an Options value and builds the help text. ParseOptions lets
 * getopt_long take the words one by one, checks each value as it comes, and looks at how the
 * options go together only after the last word, since they may come in any order. What cannot be
 * accepted leaves as a CommandError, so a caller never gets a half-read Options. The short option
 * string, the long option table and the codes in LongOnly must agree with the switch in
 * ParseOptions, and Refuse searches the same table to word its messages. The scan keeps its state
 * in getopt's globals, so two threads may not parse at once.
 */
#include "editor/app/cli/options.h"

#include <getopt.h>

#include <limits>
#include <string_view>

#include "editor/app/cli/kind_rules.h"
#include "editor/app/command_error.h"
#include "editor/app/plugin_facts/marker_room.h"
#include "editor/text/screen_cells.h"

namespace quillet::app {
namespace {

// An item of the plug-in's menu or dialog, from 1: checked against the menu
// or the dialog the plug-in shows.
int ParseKind(std::string_view option, std::string_view text) {
    // The menu is not at hand while the words are read, so the upper limit is only what an int can
    // hold.
    return ParseCount(option, text, std::numeric_limits<int>::max());
}

// N.begin=TEXT or N.end=TEXT; TEXT may be empty.
MarkerSetting ParseSetting(std::string_view text) {
    // The first '.' and the first '=' do the splitting, so TEXT may hold more of both:
    // "2.begin=a.b=c" has them at 1 and 7 and gives kind 2, field "begin" and text "a.b=c". In
    // "2=a.b" the '=' comes first, so there is no field and the setting is refused.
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
    // The messages below quote only what stands before the '=', so a marker with a line break in
    // it cannot spread the error over two lines.
    const std::string name = "--set " + std::string(text.substr(0, equals));
    // A marker is put in within one line: a line break would leave half a
    // comment.
    if (setting.text.find_first_of("\r\n") != std::string::npos) {
        throw CommandError(name + ": a marker may not hold a line break");
    }
    // The plug-in keeps so many bytes of a marker: a longer one would be cut,
    // perhaps inside a character.
    if (setting.text.size() > kMarkerRoom) {
        // The length is counted in bytes, not characters, and a marker of exactly kMarkerRoom
        // bytes still passes.
        throw CommandError(name + ": the marker is " +
                           std::to_string(setting.text.size()) + " bytes long; at most " +
                           std::to_string(kMarkerRoom) + " fit");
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
    // An empty suffix passes and leaves the same Options as -i without one, so "--in-place=" asks
    // for no backup.
    return std::string(suffix);
}

// One "-" among several files is enough, also one given after "--"; so is an empty list.
bool ReadsStandardInput(const Options &options) {
    for (const std::string &file : options.files)
        if (file == "-") return true;
    return options.files.empty();
}

// Throws at the first rule broken, so the order decides which message a command line with several
// faults gets, and later checks rely on earlier ones. --tab-size and --plugin are not looked at:
// they are accepted beside anything.
void CheckCombination(const Options &options) {
    const bool answered = !options.settings.empty();
    // Markers are only ever saved on purpose.
    if (answered && !options.configure) {
        throw CommandError("--set saves markers, so it goes with --configure; nothing was changed");
    }
    // One empty name refuses the whole command line, before any of the other files is touched.
    for (const std::string &file : options.files)
        if (file.empty()) throw CommandError("FILE '' is an empty name");
    if (options.blockOption != BlockOption::None && !options.kind) {
        throw CommandError(std::string(options.BlockOptionName()) + " needs --kind");
    }
    if (options.inPlace && !options.kind) throw CommandError("-i needs --kind");
    if (options.separate && !options.kind) throw CommandError("-s needs --kind");
    // --kind is known to be given by now, so an empty list of files means standard input here and
    // not a missing FILE for the editor.
    if (options.inPlace && ReadsStandardInput(options)) {
        throw CommandError("-i cannot write back to standard input: name the FILEs to edit");
    }
    if (options.list && options.kind) throw CommandError("--list and --kind go separately");
    // With --set the dialog is answered from the command line, so --configure may then be joined
    // by --kind or --list; without it neither may come along.
    if (options.configure && !answered && (options.kind || options.list)) {
        throw CommandError("--configure without --set opens the dialog and does nothing else");
    }
    // The editor is what remains when no other action is asked for, and it needs exactly one FILE:
    // none and two or more are both refused, each with its own message.
    const bool opensEditor = !options.configure && !answered && !options.list && !options.kind;
    if (opensEditor && options.files.size() != 1) {
        throw CommandError(options.files.empty()
                               ? "missing FILE (see --help)"
                               : "the editor opens one FILE at a time (see --help)");
    }
    // Without --kind and without the editor the action is --list or --configure, and neither takes
    // a FILE: "--list a.c" stops here.
    if (!options.kind && !opensEditor && !options.files.empty()) {
        throw CommandError("unexpected FILE '" + options.files.front() + "' (see --help)");
    }
}

}  // namespace

// The names are literals, so the pointer stays good after the Options is gone. Without a block
// option it is an empty string and not null, so it can be put into a std::string as it is.
const char *Options::BlockOptionName() const {
    switch (blockOption) {
    case BlockOption::Lines: return "--lines";
    case BlockOption::Stream: return "--stream";
    case BlockOption::Column: return "--column";
    case BlockOption::None: break;
    }
    return "";
}

namespace {

// getopt_long's codes for the long options without a short one.
enum LongOnly : int {
    // The codes start above every value of a byte, so none can be mistaken for a short option's
    // letter or for the 1, '?' and ':' getopt_long gives back itself. Refuse also takes any code
    // from kVersion up for one of ours, so new codes belong after it.
    kVersion = 256,
    kList,
    kConfigure,
    kKind,
    kLines,
    kStream,
    kColumn,
    kTabSize,
    kSet,
    kPlugin,
};

// An option with a short form carries its letter as code, so one case in ParseOptions serves both
// spellings, and whether it takes a value must match kShortOptions: optional_argument here is
// "i::" there. getopt_long finds the end of the table by the entry of nulls, which the loops below
// have to step over.
constexpr option kLongOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, kVersion},
    {"in-place", optional_argument, nullptr, 'i'},
    {"separate", no_argument, nullptr, 's'},
    {"list", no_argument, nullptr, kList},
    {"configure", no_argument, nullptr, kConfigure},
    {"kind", required_argument, nullptr, kKind},
    {"lines", required_argument, nullptr, kLines},
    {"stream", required_argument, nullptr, kStream},
    {"column", required_argument, nullptr, kColumn},
    {"tab-size", required_argument, nullptr, kTabSize},
    {"set", required_argument, nullptr, kSet},
    {"plugin", required_argument, nullptr, kPlugin},
    {nullptr, 0, nullptr, 0},
};

// "-": every word that is no option comes back in order as code 1, whatever
// POSIXLY_CORRECT says; ":": a missing value is told apart.
constexpr const char *kShortOptions = "-:hi::s";

// The long option `code` stands for, as messages name it.
std::string OptionName(int code) {
    // The long name is preferred also for a short option: 'i' gives "--in-place". ParseOptions
    // asks for every code, also for 1, a plain word, where the result is not used.
    for (const option &entry : kLongOptions)
        if (entry.name != nullptr && entry.val == code) return std::string("--") + entry.name;
    return std::string("-") + static_cast<char>(code);
}

// What getopt_long refused. `refused` (its optopt) is an unknown short
// option, or else 0 or one of ours given a value it does not take: then
// `word` is a long option, unknown, ambiguous or given a value.
[[noreturn]] void Refuse(std::string_view word, int refused) {
    // The colons that mark values are still in this string, so a refused ':' would be found among
    // the letters; the test below leaves it out by name.
    const std::string_view letters = std::string_view(kShortOptions).substr(2);  // past "-:"
    const bool ours = refused >= kVersion ||
                      (refused > 0 && refused != ':' &&
                       letters.find(static_cast<char>(refused)) != letters.npos);
    // A refused letter has to be reported before `word` is used. In a bundle such as -xh
    // getopt_long has not moved past the word when it refuses the x, so `word` may be the one
    // before it.
    if (refused != 0 && !ours) {
        throw CommandError("unknown option '-" + std::string(1, static_cast<char>(refused)) +
                           "' (see --help)");
    }
    // From here on two leading dashes are cut off, so a word without them is named as it stands.
    if (!word.starts_with("--")) {
        throw CommandError("unknown option '" + std::string(word) + "' (see --help)");
    }
    // Without a '=' find gives npos, and the huge length left after taking 2 off is cut to the end
    // of the word. With one, "--lst=x" has it at 5, and the 3 characters from 2 on are "lst".
    const std::string_view name = word.substr(2, word.find('=') - 2);
    // Names are matched by their beginning, as getopt_long does for shortened options. A full name
    // ends the search at once and drops what was gathered, so it is never called ambiguous.
    std::vector<const option *> matches;
    for (const option &entry : kLongOptions) {
        if (entry.name == nullptr || !std::string_view(entry.name).starts_with(name)) continue;
        if (name == entry.name) {
            matches = {&entry};
            break;
        }
        matches.push_back(&entry);
    }
    // "--s" begins three names, so the message lists --separate, --stream and --set, in the
    // table's order.
    if (matches.size() > 1) {
        std::string names;
        for (const option *entry : matches) {
            names += std::string(names.empty() ? "--" : ", --") + entry->name;
        }
        throw CommandError("option '--" + std::string(name) + "' is ambiguous: " + names +
                           " (see --help)");
    }
    // One name fits and the word was still refused, so the fault is the value: "--list=x" and the
    // shorter "--lis=x" both end here, named in full as --list.
    if (matches.size() == 1 && word.find('=') != std::string_view::npos) {
        throw CommandError("--" + std::string(matches.front()->name) + " takes no value");
    }
    throw CommandError("unknown option '" + std::string(word) + "' (see --help)");
}

}  // namespace

Options ParseOptions(const std::vector<std::string> &arguments) {
    Options options;
    // getopt_long takes the first word for the program's name and starts after it. With a name put
    // there, optind counts places in `words` as well as in `argv`.
    std::vector<std::string> words{"quillet-edit"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of `words`, so nothing may be added to or changed in
    // `words` while the scan runs.
    std::vector<char *> argv;
    for (std::string &word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    const auto block = [&](BlockOption kind) {
        // --lines may be given again: its ranges add up.
        if (options.blockOption != BlockOption::None &&
            !(kind == BlockOption::Lines && options.blockOption == kind)) {
            // A second --stream or --column is refused even when it repeats the first, since both
            // keep their block in `places`, which holds only one.
            throw CommandError("only one of --lines, --stream and --column");
        }
        options.blockOption = kind;
    };
    optind = 0;  // a fresh scan, also of a second list of arguments
    opterr = 0;  // messages are ours
    for (;;) {
        // The place of the word about to be read, taken before the call because optind may move on
        // during it. In "-si.bak" it stays at the same word for both letters, so the i still finds
        // the word it was written in.
        const int previous = optind == 0 ? 1 : optind;
        const int code = getopt_long(static_cast<int>(words.size()), argv.data(), kShortOptions,
                                     kLongOptions, nullptr);
        if (code == -1) break;
        const std::string name = OptionName(code);
        // An absent value and an empty one look the same in `value`; where the difference counts,
        // optarg itself is asked.
        const std::string value = optarg != nullptr ? optarg : "";
        switch (code) {
        case 1: options.files.push_back(value); break;
        case 'h': options.help = true; break;
        case kVersion: options.version = true; break;
        case 'i':
            // -iSUFFIX, --in-place=SUFFIX: a backup; never the next word.
            options.inPlace = true;
            if (optarg != nullptr) {
                // Both spellings come back as 'i', so the word tells which one was typed, and an
                // error about the suffix names that one.
                const bool shortForm = !words[static_cast<size_t>(previous)].starts_with("--");
                options.backupSuffix = ParseBackupSuffix(shortForm ? "-i" : name, value);
            }
            break;
        case 's': options.separate = true; break;
        case kList: options.list = true; break;
        case kConfigure: options.configure = true; break;
        case kKind:
            // Digits alone are an item's number and anything else is a name: "2" gives kind 2, "#"
            // gives kind 0 with kindName "#". A marker made only of digits can therefore not be
            // named here.
            if (!value.empty() && value.find_first_not_of("0123456789") == std::string::npos) {
                options.kind = ParseKind(name, value);
            } else if (value.empty()) {
                throw CommandError("--kind wants an item's number, its begin marker or auto");
            } else {
                // 0 still counts as --kind given, since CheckCombination asks whether `kind` holds
                // a value and not which one.
                options.kind = 0;
                options.kindName = value;
            }
            break;
        case kLines:
            block(BlockOption::Lines);
            options.lines.push_back(ParseLineRange(name, value));
            break;
        case kStream:
            block(BlockOption::Stream);
            options.places = ParsePlaceRange(name, value);
            break;
        case kColumn:
            block(BlockOption::Column);
            options.places = ParseCorners(name, value);
            break;
        case kTabSize: options.tabSize = ParseCount(name, value, text::kMaxTabSize); break;
        case kSet: options.settings.push_back(ParseSetting(value)); break;
        case kPlugin: options.plugin = value; break;
        // Only the long options can lack a value, as no short one requires it; optopt then holds
        // the option's code.
        case ':': throw CommandError(OptionName(optopt) + " needs a value");
        // getopt_long has already moved past a refused long option, so its word is the one before
        // optind.
        default: Refuse(words[static_cast<size_t>(optind - 1)], optopt);
        }
    }
    // After "--": files, whatever they look like.
    for (size_t at = static_cast<size_t>(optind); at < words.size(); ++at) {
        // Without "--" the scan stops with optind behind the last word, and nothing is added.
        options.files.push_back(words[at]);
    }
    // --help and --version are answered whatever else is asked for, but a value that could not be
    // read has thrown before this.
    if (!options.help && !options.version) CheckCombination(options);
    return options;
}

namespace {

// The directory macro has to be a string literal, since it is joined to the raw strings around it
// at compile time. The text ends where the built-in rules are to follow. Numbers in it, such as
// the default tab size, are plain text and do not follow the constants.
std::string UsageHead() {
    return R"(Usage: quillet-edit [OPTION]... FILE
       quillet-edit --kind N|MARKER|auto
                    [--lines A-B... | --stream L:C-L:C | --column L:C-L:C]
                    [--tab-size N] [-i[SUFFIX] | -s] [FILE]...
       quillet-edit --list
       quillet-edit --configure [--set N.begin=TEXT] [--set N.end=TEXT]...
Edit FILE in the terminal with the Quillet plug-in at hand, or comment part
of the FILEs out from the command line and print the result.

  --kind N              comment with item N of the plug-in's menu (--list);
  --kind MARKER           or with the item whose begin marker it is, as the
                          menu shows it (--kind '#', --kind '<!--');
  --kind auto             or by each FILE's name (patterns below)
  --lines A-B           whole lines A to B; also A alone, A-$ to the end, and
                          sed's addresses: A,B (to the end when B is past it,
                          line A alone when B is before it), A,$, A,+N (A and
                          the N lines after it), FIRST~STEP, $ for the last
                          line, and /RE/ (a POSIX extended expression, /RE/I
                          ignoring case) alone or at either end of a range,
                          0,/RE/ letting line 1 end it; each range is one
                          block; given again, the ranges add up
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
  --set N.begin=TEXT    with --configure, answer the dialog without a terminal:
  --set N.end=TEXT        kind N's begin or end marker (one line); fields not
                          set keep their text
  --plugin PATH         the plug-in module to load (default: $QUILLET_PLUGIN,
                          else quillet.so beside quillet-edit, else
                          )" QUILLET_INSTALLED_PLUGIN_DIR R"(/quillet.so relative to it)
  -h, --help            show this help
  --version             show the version
  --                    end of the options: every word after it is a FILE

Lines and columns count from 1; the end of a stream or column block is where
the cursor would stand, just after the last character taken. In --stream a
column counts characters (a UTF-8 sequence is one, so is any other byte); in
--column it counts screen columns: a tab reaches the next tab stop, an East
Asian wide character takes two, a combining mark none, and a column block
takes on each line every character it covers in whole or in part, a short
line padded with spaces up to the markers. Without
a block option --kind takes every line. As in sed, several FILEs are one text
(lines counted on across them) unless -i or -s is given; FILE '-', or no FILE,
is standard input. A FILE that fails is reported and the others still go on.
Settings live in $QUILLET_REGISTRY, else $XDG_CONFIG_HOME/quillet/registry.reg,
else ~/.config/quillet/registry.reg.
Long options may be shortened while they stay unambiguous (--ki for --kind),
and take their value after '=' or as the next word.
Errors are reported in one line each on standard error with exit status 2.

--kind auto takes the begin marker of the first pattern that matches the
FILE's name (without its folder). Built in:
)";
}

std::string UsageTail() {
    return R"(A table of your own replaces these: in the settings file, under
[HKEY_CURRENT_USER\Software\quillet-edit\KindByName], the values "Rule1",
"Rule2", ... (up to the first missing), each "PATTERN,PATTERN,...=MARKER".

Keys in the editor: F1 (or Alt+H) lists them all, and so does the man page
quillet-edit(1) under KEYS; arrows, Home/End, PgUp/PgDn, Ctrl+Home/End move;
Alt+F8 (or Ctrl+G) goes to a line; Shift+arrows mark a stream block,
Alt+Shift+arrows (or Ctrl+B, then arrows) a column block; Ctrl+Ins,
Shift+Del, Shift+Ins (or Ctrl+C, Ctrl+X, Ctrl+V) copy, cut and paste; Ctrl+Y
deletes the line; Ctrl+Z undo, Ctrl+Shift+Z (or Ctrl+R) redo; F7 (or Ctrl+F)
search, Shift+F7 (or F3) search again, Ctrl+F7 (or Ctrl+T) replace; F11 (or
Ctrl+P) the plug-in's commands, F9 its settings; F2 (or Ctrl+S) save,
Shift+F2 (or Ctrl+O) save as; Esc, F10 or Ctrl+Q quit. A FILE that does not
exist starts a new file.
)";
}

}  // namespace

// The order is fixed by the wording: the head ends by announcing the built-in rules, and the
// tail's first words, "A table of your own replaces these", point back at them.
std::string UsageText() { return UsageHead() + KindRulesText() + UsageTail(); }

}  // namespace quillet::app
