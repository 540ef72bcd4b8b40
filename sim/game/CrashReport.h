#pragma once
// The fake game's report of its own end by a crash, an abort or an exception nobody caught: what
// happened and what the fake game was doing, on standard error, then exit status 3. Installed
// first thing, so that reading the scenario file is covered too.

namespace sim::game {

void InstallCrashReport();
// What the fake game is doing from now on: "reading the scenario file", "the combat step at
// line 12". Kept to a fixed length.
void NowDoing(const char* what);
void NowDoingStep(const char* step, unsigned line);

}  // namespace sim::game
