#pragma once
#include <cstdint>

#include "host/Script.h"

// The lock word of a script object: the low 31 bits count lock references, the busy bit marks a
// thread inside the 1 <-> 2 crossing, where the object's handle gains or loses its reference.
constexpr std::uint32_t kLockRising = kLockBusy | 1;   // on the way from 1 to 2
constexpr std::uint32_t kLockFalling = kLockBusy | 2;  // on the way from 2 to 1
constexpr std::uint32_t kLockCountMax = kLockBusy - 1;

// What an unlock of a word at count 0 returns: no reference was dropped, so nothing to destroy.
constexpr std::uint32_t kUnlockRefused = 0xFFFFFFFF;

// Both operations take the object in a register: they run for every script event sent, and their
// callers are the plugin's own code.

// Takes one lock reference and returns true. At kLockCountMax the word is left as it is and false
// comes back: the caller holds no new reference.
[[gnu::fastcall]] bool LockScriptObject(ScriptObject* object);

// Drops one lock reference and returns the new count; 0 tells the caller to destroy and free the
// object. At count 0 the word is left as it is and kUnlockRefused comes back.
[[gnu::fastcall]] std::uint32_t UnlockScriptObject(ScriptObject* object);
