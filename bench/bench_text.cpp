/*
 * Builds repeatable text from line numbers alone, cycling through four shapes, and keeps finished
 * texts for later callers.
 */
#include "bench/bench_text.h"

#include <cstdio>
#include <map>

namespace quillet::bench {

std::string CodeLikeText(int lines, bool utf8) {
    static const char *const kShapes[] = {
        "    int value_%d = compute(value, %d);\n",
        "        if (count_%d > limit) return %d;\n",
        "        total += table[%d] * weight_%d;\n",
        "    // step %d: keep the result %d\n",
    };
    std::string text;
    text.reserve(static_cast<size_t>(lines) * 42);
    char line[96];
    for (int n = 0; n < lines; ++n) {
        const int length = std::snprintf(line, sizeof line, kShapes[n % 4], n % 1000, n % 97);
        // With utf8 the shape's own LF is left off, because the appended comment brings one;
        // otherwise the line would break before it.
        text.append(line, static_cast<size_t>(length) - (utf8 ? 1 : 0));
        if (utf8) text += " // r\xc3\xa9sum\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac\n";
    }
    return text;
}

const std::string &SharedCodeLikeText(int lines, bool utf8) {
    // Map entries stay put as others are added, so references returned earlier remain valid.
    static std::map<std::pair<int, bool>, std::string> texts;
    const std::pair key{lines, utf8};
    auto found = texts.find(key);
    if (found == texts.end()) found = texts.emplace(key, CodeLikeText(lines, utf8)).first;
    return found->second;
}

}  // namespace quillet::bench
