#pragma once
// Screen cells a character takes, from a range table of our own (generated
// from the Unicode data, so it is the same wherever the editor is built and
// does not hang on the locale): East Asian wide and fullwidth characters
// take two cells, combining marks and format characters none, the rest one.
namespace quillet::text {

int CodePointCells(char32_t code);

}  // namespace quillet::text
