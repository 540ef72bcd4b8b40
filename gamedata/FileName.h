#pragma once

// Mod file names compare equal when they differ at most in the case of ASCII letters; the
// game's file names are byte strings, so no locale takes part.
bool SameFileName(const char* a, const char* b);
