/*
 * Declares the sharing modes and the stream open taking one.
 */
#pragma once
#include <cstdio>

#define _SH_DENYRW 0x10
#define _SH_DENYWR 0x20
#define _SH_DENYRD 0x30
#define _SH_DENYNO 0x40

extern "C" FILE* _fsopen(const char* path, const char* mode, int share);
