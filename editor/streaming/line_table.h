#pragma once
// A chunk of text cut into its lines in one pass over its bytes: where
// each line ends, and what its text holds, found for many bytes at once.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillet::streaming {

// A line's entry: the offset just past the line (past its LF, if any),
// shifted over these flags, which describe its text (without CR or LF).
constexpr uint64_t kEntryHighByte = 1;        // a byte with its top bit set
constexpr uint64_t kEntryCarriageReturn = 2;  // a CR before its LF
constexpr uint64_t kEntryNotPlain = 4;        // a byte not printable ASCII
constexpr int kEntryFlagBits = 3;

// Appends an entry to `lines` for each line of [bytes, bytes + size) that
// ends in an LF, and with `last` one more for the bytes after the last LF.
void CutLines(const char *bytes, size_t size, bool last, std::vector<uint64_t> &lines);

}  // namespace quillet::streaming
