#pragma once
// Calling conventions of the game's 32-bit code, spelled the same on every build of the plugin.
#define VK_THISCALL __attribute__((thiscall))
#define VK_CDECL __attribute__((cdecl))

// Module data that the plugin's code reads in place. For Windows, clang reaches data declared in
// another file through a pointer, in case the linker imports it from another DLL; this says it
// lives in the plugin's own module. gcc reads such data in place already, and elsewhere the
// plugin's logic may sit in a shared library that reads the program's data.
#if defined(_WIN32) && defined(__clang__)
#define VK_MODULE_DATA __attribute__((visibility("hidden")))
#else
#define VK_MODULE_DATA
#endif
