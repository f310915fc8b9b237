#pragma once
// Code-like text for the benchmarks: lines of about 40 bytes, LF endings,
// the lines bench/compare_with_sed.sh writes.
#include <string>

namespace quillet::bench {

// `lines` lines, each ending in LF; the same count gives the same text.
std::string CodeLikeText(int lines);

// The text of CodeLikeText(lines), made once per count and kept.
const std::string &SharedCodeLikeText(int lines);

}  // namespace quillet::bench
