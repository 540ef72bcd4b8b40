#pragma once
// Calling conventions of the game's 32-bit code, spelled the same on every build of the plugin.
#define VK_THISCALL __attribute__((thiscall))
#define VK_CDECL __attribute__((cdecl))
