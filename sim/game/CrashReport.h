#pragma once
// The fake game's report of its own end by a crash, an abort or an exception nobody caught: what
// happened and what the fake game was doing, on standard error, then exit status 3. Installed
// first thing, so that reading the scenario file is covered too. A crash is placed as the game's
// crash loggers place it, in one line of bounded length: the module and offset, then the
// functions and source lines of the module's PDB (inlined ones first), or the bare address
// outside every module.

namespace sim::game {

void InstallCrashReport();
// What the fake game is doing from now on: "reading the scenario file", "the combat step at
// line 12". Kept to a fixed length.
void NowDoing(const char* what);
void NowDoingStep(const char* step, unsigned line);

}  // namespace sim::game
