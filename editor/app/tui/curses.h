#pragma once
// ncurses with its wide-character functions, as functions rather than macros
// (so names such as clear, erase, move and scroll stay usable).
#ifndef NCURSES_NOMACROS
#define NCURSES_NOMACROS 1
#endif
#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
