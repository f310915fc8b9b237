#pragma once
// Code-like text for the benchmarks: lines of about 40 bytes, LF endings,
// the lines bench/compare_with_sed.sh writes.
#include <string>

namespace quillet::bench {

// `lines` lines, each ending in LF; the same count gives the same text.
// With utf8, every line ends in a comment of accented and wide characters
// (after column 12, so a block's columns are the same).
std::string CodeLikeText(int lines, bool utf8 = false);

// The text of CodeLikeText(lines, utf8), made once per count and kept.
const std::string &SharedCodeLikeText(int lines, bool utf8 = false);

}  // namespace quillet::bench
