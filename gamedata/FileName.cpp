/*
 * Compares two names byte by byte, folding A to Z.
 */
#include "gamedata/FileName.h"

static char FoldAsciiCase(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool SameFileName(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (FoldAsciiCase(*a) != FoldAsciiCase(*b)) return false;
    // The bytes matched, so both names end here.
    if (*a == '\0') return true;
  }
}
