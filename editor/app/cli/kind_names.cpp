/*
 * Turns what --kind was given into the number of one item on the plug-in's menu. KindRulesInUse
 * supplies the pattern table, read from the settings key when that opens and otherwise built in.
 * For auto, ChosenItem gets a marker from the file's name through that table, then looks the
 * marker up among the menu's labels. A marker given directly skips the table, and a plain number
 * skips both steps.
 */
#include "editor/app/cli/kind_names.h"

#include "editor/app/cli/command_line_answers.h"
#include "editor/app/cli/options.h"
#include "editor/app/command_error.h"
#include "editor/app/plugin_facts/kind_labels.h"
#include "editor/app/settings/settings_batch.h"
#include "platform/registry/registry_calls.h"

namespace quillet::app {
namespace {

// Gives nothing whenever the query fails, whatever the reason; the caller takes that as the end of
// the list.
std::optional<std::string> ReadRule(HKEY key, int number) {
    const std::string name = "Rule" + std::to_string(number);
    DWORD type = 0;
    std::string text(1024, '\0');
    DWORD size = static_cast<DWORD>(text.size());
    // size goes in as the room available and comes back as the bytes needed, so after
    // ERROR_MORE_DATA it is the length to grow to. text.data() is called afresh each time because
    // the resize may move the buffer.
    const auto query = [&] {
        return RegQueryValueExA(key, name.c_str(), nullptr, &type,
                                reinterpret_cast<BYTE *>(text.data()), &size);
    };
    LONG result = query();
    // A rule of many patterns is read whole: with the room it asked for.
    if (result == ERROR_MORE_DATA) {
        text.resize(size);
        result = query();
    }
    if (result != ERROR_SUCCESS) return std::nullopt;
    if (type != REG_SZ) {
        throw CommandError("--kind auto: the settings' " + name + " is not text");
    }
    // size now counts the bytes stored, which may include the terminating zero. Left in, that zero
    // would become part of the marker, which ends the rule.
    text.resize(size);
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

// The item (from 1) of `labels`, the menu as shown, that begins with
// `marker`; throws CommandError (saying `why` the marker was wanted) when
// none does or more than one does.
int ItemBeginningWith(const std::vector<std::string> &labels, const std::string &marker,
                      const std::string &why) {
    // 0 means none so far, since items count from 1. The loop goes on after a match to catch a
    // second one: with '#' at indexes 1 and 3, the error names items 2 and 4.
    int found = 0;
    for (size_t index = 0; index < labels.size(); ++index) {
        if (BeginMarkerShownBy(labels[index]) != marker) continue;
        if (found != 0) {
            throw CommandError(why + ": items " + std::to_string(found) + " and " +
                               std::to_string(index + 1) + " both begin with '" + marker +
                               "'; give the item's number");
        }
        found = static_cast<int>(index + 1);
    }
    if (found == 0) {
        throw CommandError(why + ": no item of the menu begins with '" + marker +
                           "' (see --list)");
    }
    return found;
}

}  // namespace

std::vector<KindRule> KindRulesInUse() {
    SettingsBatch batch;
    HKEY key = nullptr;
    // Only a key that fails to open brings in the built-in rules. One that opens without a Rule1
    // gives an empty table, under which auto matches no file.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKindRulesKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return BuiltInKindRules();
    }
    std::vector<KindRule> rules;
    try {
        // The numbers must run without a gap: with Rule1, Rule2 and Rule4 set, the loop stops at 3
        // and Rule4 is not read.
        for (int number = 1;; ++number) {
            const std::optional<std::string> text = ReadRule(key, number);
            if (!text) break;
            std::optional<KindRule> rule = ParseKindRule(*text);
            if (!rule) {
                throw CommandError("--kind auto: the settings' Rule" + std::to_string(number) +
                                   " '" + *text + "' is not PATTERN,PATTERN,...=MARKER");
            }
            rules.push_back(std::move(*rule));
        }
    } catch (...) {
        // The key is a bare handle, so it has to be closed by hand before an exception from a bad
        // rule goes on.
        RegCloseKey(key);
        throw;
    }
    RegCloseKey(key);
    return rules;
}

int ChosenItem(const std::vector<std::string> &labels, const Options &options,
               const std::vector<KindRule> &rules, const std::string &file) {
    int item = options.kind.value_or(0);
    if (options.kindName == kAutoKind) {
        if (file == "-") {
            throw CommandError("--kind auto goes by a FILE's name; standard input has none");
        }
        const std::optional<std::string> marker = MarkerForFile(rules, file);
        if (!marker) {
            throw CommandError("--kind auto: no pattern matches the name of '" + file +
                               "' (see --help)");
        }
        item = ItemBeginningWith(labels, *marker, "--kind auto: '" + file + "' calls for '" +
                                                      *marker + "'");
    } else if (!options.kindName.empty()) {
        item = ItemBeginningWith(labels, options.kindName, "--kind '" + options.kindName + "'");
    }
    // This concerns a number the user gave, as a looked-up item is on the menu already. It must
    // come before the next check, which indexes labels with item - 1.
    if (static_cast<size_t>(item) > labels.size()) {
        throw CommandError(MenuTooShort(item, labels.size()));
    }
    if (labels[static_cast<size_t>(item - 1)].find_first_of("\r\n") != std::string::npos) {
        throw CommandError("item " + std::to_string(item) +
                           ": a marker in the settings holds a line break; nothing was changed "
                           "(set it again with --configure --set)");
    }
    return item;
}

}  // namespace quillet::app
