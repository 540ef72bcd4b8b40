#pragma once

// Mod file names compare equal when they differ at most in the case of ASCII letters; the
// game's file names are byte strings, so no locale takes part.
inline bool SameFileName(const char* a, const char* b) {
  const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  for (;; ++a, ++b) {
    if (fold(*a) != fold(*b)) return false;
    if (*a == '\0') return true;
  }
}
