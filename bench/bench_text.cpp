#include "bench/bench_text.h"

#include <cstdio>
#include <map>

namespace quillet::bench {

std::string CodeLikeText(int lines) {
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
        text.append(line, static_cast<size_t>(length));
    }
    return text;
}

const std::string &SharedCodeLikeText(int lines) {
    static std::map<int, std::string> texts;
    auto found = texts.find(lines);
    if (found == texts.end()) found = texts.emplace(lines, CodeLikeText(lines)).first;
    return found->second;
}

}  // namespace quillet::bench
